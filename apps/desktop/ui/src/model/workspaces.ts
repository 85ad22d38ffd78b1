// Opening a workspace: its saved tabs become the seeds of new primary-pane tabs.

import type { WorkspaceDefinition } from "../ipc/generated/records";
import type { Location } from "./locations";
import type { TabSeed } from "./tab";
import { VIEW_MODES, type ViewMode } from "./viewPrefs";

/** The tabs of a workspace as seeds of new primary-pane tabs: the saved title, the saved view mode. */
export function workspaceSeeds(workspace: WorkspaceDefinition): TabSeed[] {
  return workspace.tabs.map((tab) => ({
    location: tab.location as Location,
    title: tab.title || undefined,
    pane: "primary",
    viewPrefs: VIEW_MODES.includes(tab.viewMode as ViewMode) ? { viewMode: tab.viewMode as ViewMode } : {},
  }));
}
