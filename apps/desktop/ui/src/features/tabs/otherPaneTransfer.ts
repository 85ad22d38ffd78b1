// Copying or moving a tab's items into the folder of the other pane's active tab. Each refusal
// is a notice and starts nothing; the job itself runs through the window's operation client.
// It spans the browser and operations stores, so it lives beside the split view's commands.

import { translate } from "../../i18n/translate";
import { translateCount } from "../../i18n/format";
import { pathsEqual } from "../../model/paths";
import type { BrowserTab } from "../../model/tab";
import { paneActiveTab } from "../../model/tabLayout";
import { useOperationsStore } from "../operations";
import { useNotificationStore } from "../../stores/notificationStore";
import { useBrowserStore } from "../../stores/browserStore";

const STARTED_NOTICE_MS = 2400;

const refuse = (key: string, durationMs: number) => {
  useNotificationStore.getState().push({ title: translate(key), tone: "info", durationMs });
  return false;
};

const isLocalFolder = (tab: BrowserTab | undefined): tab is BrowserTab => tab?.location.provider === "local";

/** The tab's selection, else its active item, keeping only the items its listing still holds; a local item's id is its path. */
function transferSources(tab: BrowserTab): string[] {
  const chosen = tab.selection.length ? tab.selection : tab.activeId ? [tab.activeId] : [];
  const listed = new Set(tab.entries.map((entry) => entry.id));
  return chosen.filter((id) => listed.has(id));
}

/** Starts the copy (or the move) and answers whether a job was started. */
export async function transferToOtherPane(tabId: string, move: boolean): Promise<boolean> {
  const state = useBrowserStore.getState();
  const tab = state.tab(tabId);
  if (!tab) return false;
  if (!state.splitEnabled) return refuse("phase14.panes.enableSplitFirst", 2000);
  const target = paneActiveTab(state, tab.pane === "primary" ? "secondary" : "primary");
  if (!isLocalFolder(target)) return refuse("phase14.panes.otherPaneNotLocal", 2200);
  if (!isLocalFolder(tab)) return refuse("phase14.panes.sourceNotLocal", 2200);
  // Items copied into the folder they are in would all be skipped, and a move would change nothing.
  if (pathsEqual(tab.location.path, target.location.path, state.platform)) return refuse("phase14.panes.sameFolder", 2200);
  const sources = transferSources(tab);
  if (!sources.length) return refuse("phase14.panes.selectItemsFirst", 2000);

  const job = await useOperationsStore.getState().startOperation({
    kind: move ? "move" : "copy",
    sources,
    destination: target.location.path,
    entries: [],
  });
  if (!job) return false;
  const done = move ? "phase14.panes.movedToOtherPane" : "phase14.panes.copiedToOtherPane";
  useNotificationStore.getState().push({ title: translateCount(done, sources.length), tone: "success", durationMs: STARTED_NOTICE_MS });
  return true;
}
