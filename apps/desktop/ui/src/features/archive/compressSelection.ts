// Compress… for a tab's selection: the compress dialog for the chosen items, the archive going
// into a local tab's own folder and elsewhere beside the first item.

import type { BrowserTab } from "../../model/tab";
import { baseName, parentPath } from "../../model/paths";
import { useBrowserStore } from "../../stores/browserStore";
import { useArchiveDialogs } from "./archiveDialogs";
import { suggestedArchiveName } from "./archiveNames";

export function compressSelection(tab: BrowserTab): void {
  const sources = [...tab.selection];
  if (!sources.length) return;
  const entries = sources.map((id) => tab.entries.find((entry) => entry.id === id) ?? { name: baseName(id), kind: "file" as const });
  const local = tab.location.provider === "local" && tab.location.path !== "";
  const directory = local ? tab.location.path : parentPath(sources[0], useBrowserStore.getState().platform);
  useArchiveDialogs.getState().openCompressDialog({ directory, sources, name: suggestedArchiveName(entries), tabId: tab.id });
}
