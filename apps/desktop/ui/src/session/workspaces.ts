// Workspaces: saved groups of the primary pane's tabs, kept in the settings' extras list.

import { translate } from "../i18n/translate";
import type { LocationRef, WorkspaceDefinition } from "../ipc/generated/records";
import type { Location } from "../browser/locations";
import type { TabSeed } from "../browser/tab";
import { paneTabs, type TabLayout } from "../browser/tabLayout";
import { VIEW_MODES, type ViewMode } from "../browser/viewPrefs";
import { useBrowserStore } from "../stores/browserStore";
import { useSettingsStore } from "../stores/settingsStore";

/** The tabs of a workspace as seeds of new primary-pane tabs: the saved title, the saved view mode. */
export function workspaceSeeds(workspace: WorkspaceDefinition): TabSeed[] {
  return workspace.tabs.map((tab) => ({
    location: tab.location as Location,
    title: tab.title || undefined,
    pane: "primary",
    viewPrefs: VIEW_MODES.includes(tab.viewMode as ViewMode) ? { viewMode: tab.viewMode as ViewMode } : {},
  }));
}

/**
 * A workspace of the primary pane's tabs in strip order, or null when there is none. The name is
 * the trimmed text given, else "Workspace {number}" after the ones already saved.
 */
export function workspaceOfTabs(layout: TabLayout, name: string, savedCount: number, nowMs: number = Date.now()): WorkspaceDefinition | null {
  const tabs = paneTabs(layout.tabs, "primary");
  if (!tabs.length) return null;
  const activeIndex = tabs.findIndex((tab) => tab.id === layout.activeTabId);
  return {
    id: `ws-${nowMs}`,
    name: name.trim() || translate("phase14.workspaces.defaultName", { number: savedCount + 1 }),
    tabs: tabs.map((tab) => ({ location: tab.location as LocationRef, title: tab.title, viewMode: tab.viewMode })),
    activeIndex: Math.max(0, activeIndex),
  };
}

/** Appends the current tabs as a workspace; false when nothing was saved or the settings refused it. */
export async function saveCurrentWorkspace(name: string): Promise<boolean> {
  const settings = useSettingsStore.getState().settings;
  if (!settings) return false;
  const workspace = workspaceOfTabs(useBrowserStore.getState(), name, settings.extras.workspaces.length);
  if (!workspace) return false;
  return useSettingsStore.getState().mutate((draft) => {
    draft.extras.workspaces.push(workspace);
  });
}

export function removeWorkspace(id: string): Promise<boolean> {
  return useSettingsStore.getState().mutate((draft) => {
    draft.extras.workspaces = draft.extras.workspaces.filter((workspace) => workspace.id !== id);
  });
}
