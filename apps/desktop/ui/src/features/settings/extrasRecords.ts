// The records the Extras page saves from the window's tabs: a workspace of the primary pane's
// tabs and a view preset of the active tab's view.

import type { BrowserTab } from "../../model/tab";
import { paneTabs } from "../../model/tabLayout";
import type { LocationRef, ViewPreset, WorkspaceDefinition } from "../../ipc/generated/records";
import { translate } from "../../i18n/translate";

/** The workspace of the primary pane's tabs, or null when that pane has none. */
export function workspaceFromTabs(
  tabs: readonly BrowserTab[],
  activeTabId: string | null,
  name: string,
  existing: number,
  nowMs: number,
): WorkspaceDefinition | null {
  const saved = paneTabs(tabs, "primary");
  if (!saved.length) return null;
  // The active tab's place among the saved tabs; a secondary-pane tab is none of them.
  const activeIndex = Math.max(
    0,
    saved.findIndex((tab) => tab.id === activeTabId),
  );
  return {
    id: `ws-${nowMs}`,
    name: name.trim() || translate("phase14.workspaces.defaultName", { number: existing + 1 }),
    tabs: saved.map((tab) => ({
      location: { provider: tab.location.provider, path: tab.location.path, display: tab.location.display } as LocationRef,
      title: tab.title,
      viewMode: tab.viewMode,
    })),
    activeIndex,
  };
}

export function presetFromTab(tab: BrowserTab, name: string, existing: number, nowMs: number): ViewPreset {
  return {
    id: `vp-${nowMs}`,
    name: name.trim() || translate("settings.extras.presetDefaultName", { number: existing + 1 }),
    viewMode: tab.viewMode,
    iconSize: tab.iconSize,
    textSize: tab.textSize,
    gridSpacing: tab.gridSpacing,
    sortKey: tab.sortKey,
    sortDir: tab.sortDir,
    groupBy: tab.groupBy,
    stacks: tab.stacks,
  };
}
