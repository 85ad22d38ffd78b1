// The registered actions whose work already has a home in the window: the link store's
// shortcuts and originals, moving to the Trash, undo and redo through the operation engine,
// and whether the clipboard holds files. Parts built later register their own handlers over these ids.

import { useEffect } from "react";
import { api } from "../ipc/api";
import { normalizeError } from "../ipc/errors";
import { invokeUnreported } from "../ipc/invoke";
import { useLinkStore } from "../links/linkStore";
import { linkNeighbours } from "../links/neighbours";
import { useBrowserStore } from "../stores/browserStore";
import { registerAction, registerFlag } from "./actionRegistry";

const links = () => useLinkStore.getState();

/** "Nothing to redo" answers INVALID_INPUT, which is no failure to show; the undo chain filters its own. */
async function redoOperation(): Promise<void> {
  try {
    await invokeUnreported("redo_operation");
  } catch (error) {
    if (normalizeError(error).code !== "INVALID_INPUT") throw error;
  }
}

function entryOf(tabId: string, path: string) {
  const store = useBrowserStore.getState();
  const entry = store.tab(tabId)?.entries.find((item) => item.id === path) ?? store.visibleEntries(tabId).find((item) => item.id === path);
  return entry ? { id: entry.id, name: entry.name } : null;
}

export function useActionBindings(): void {
  useEffect(() => {
    const removals = [
      registerFlag("clipboardHasFiles", () => linkNeighbours().clipboardPaths().length > 0),
      registerAction("makeAlias", { run: (target) => links().makeAlias(target.tabId, target.paths) }),
      registerAction("pasteShortcut", { run: (target) => links().pasteShortcut(target.tabId, target.folder ?? null) }),
      registerAction("showOriginal", {
        run: (target) => {
          const entry = target.paths[0] ? entryOf(target.tabId, target.paths[0]) : null;
          return entry ? links().showOriginal(target.tabId, entry) : undefined;
        },
      }),
      registerAction("undoOperation", { run: () => invokeUnreported("undo_operation") }),
      registerAction("redo", { run: redoOperation }),
      registerAction("moveToTrash", {
        run: async (target) => {
          if (!target.paths.length) return;
          await api.startOperation({ kind: "trash", sources: target.paths });
        },
      }),
    ];
    return () => removals.forEach((remove) => remove());
  }, []);
}
