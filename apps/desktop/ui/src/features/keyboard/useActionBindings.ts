// The registered actions whose work already has a home in the window: the link store's
// shortcuts and originals, the operations store's Trash, permanent delete, undo and redo (it
// asks first as the settings say), the split panes, new windows and workspaces, inline rename,
// new items and the item clipboard, and whether the clipboard holds files or a rename is open.
// Parts built later register their own handlers over these ids.

import { useEffect } from "react";
import { useLinkStore } from "../links";
import { copySelection, cutSelection, pasteInto, useClipboardStore } from "../clipboard";
import { useOperationsStore } from "../operations";
import { createFolderWithSelection, createNewItem, duplicateSelection, renameActiveItem, useRenameStore } from "../rename";
import { useBrowserStore } from "../../stores/browserStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { splitActions } from "../tabs";
import { registerAction, registerFlag } from "../../actions/registry";

const links = () => useLinkStore.getState();
const operations = () => useOperationsStore.getState();
const browser = () => useBrowserStore.getState();
const renames = () => useRenameStore.getState();
const clipboard = () => useClipboardStore.getState();

function openWorkspace(id: string | undefined): void {
  const workspace = useSettingsStore.getState().settings?.extras?.workspaces?.find((item) => item.id === id);
  if (workspace) browser().openWorkspace(workspace);
}

function entryOf(tabId: string, path: string) {
  const store = useBrowserStore.getState();
  const entry = store.tab(tabId)?.entries.find((item) => item.id === path) ?? store.visibleEntries(tabId).find((item) => item.id === path);
  return entry ? { id: entry.id, name: entry.name } : null;
}

export function useActionBindings(): void {
  useEffect(() => {
    const removals = [
      registerFlag("clipboardHasFiles", () => clipboard().paths.length > 0, useClipboardStore.subscribe),
      registerFlag("inRename", () => renames().session !== null, useRenameStore.subscribe),
      registerAction("rename", { run: (target) => renameActiveItem(target.tabId) }),
      registerAction("newFolder", { run: (target) => createNewItem(target.tabId, "folder") }),
      registerAction("newTextDocument", { run: (target) => createNewItem(target.tabId, "textDocument") }),
      registerAction("newFolderWithItems", { run: (target) => createFolderWithSelection(target.tabId) }),
      registerAction("duplicate", { run: (target) => duplicateSelection(target.tabId) }),
      registerAction("copy", { run: (target) => copySelection(target.tabId) }),
      registerAction("cut", { run: (target) => cutSelection(target.tabId) }),
      registerAction("paste", { run: (target) => pasteInto(target.tabId, target.folder ?? null, false) }),
      registerAction("pasteMove", { run: (target) => pasteInto(target.tabId, target.folder ?? null, true) }),
      registerAction("makeAlias", { run: (target) => links().makeAlias(target.tabId, target.paths) }),
      registerAction("pasteShortcut", { run: (target) => links().pasteShortcut(target.tabId, target.folder ?? null) }),
      registerAction("showOriginal", {
        run: (target) => {
          const entry = target.paths[0] ? entryOf(target.tabId, target.paths[0]) : null;
          return entry ? links().showOriginal(target.tabId, entry) : undefined;
        },
      }),
      registerAction("undoOperation", { run: () => operations().undo(), ready: () => operations().history.undo != null }),
      registerAction("redo", { run: () => operations().redo() }),
      registerAction("moveToTrash", { run: (target) => operations().requestMoveToTrash(target.paths) }),
      registerAction("permanentDelete", { run: (target) => operations().requestPermanentDelete(target.paths) }),
      registerAction("splitPane", { run: splitActions.splitPane }),
      registerAction("toggleSplitOrientation", { run: splitActions.toggleSplitOrientation }),
      registerAction("toggleLinkedNavigation", { run: splitActions.toggleLinkedNavigation, ready: () => browser().splitEnabled }),
      registerAction("copyToOtherPane", { run: (target) => splitActions.copyToOtherPane(target.tabId), ready: () => browser().splitEnabled }),
      registerAction("moveToOtherPane", { run: (target) => splitActions.moveToOtherPane(target.tabId), ready: () => browser().splitEnabled }),
      registerAction("newWindow", { run: () => browser().openNewWindow() }),
      registerAction("openWorkspace", { run: (target) => openWorkspace(target.recordId) }),
    ];
    return () => removals.forEach((remove) => remove());
  }, []);
}
