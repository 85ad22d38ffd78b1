// Connects the link actions to the item clipboard, inline rename and the Trash request, which
// live here and in the operation store.

import { useEffect } from "react";
import { useClipboardStore } from "../clipboard/clipboardStore";
import { connectLinkNeighbours } from "../links/neighbours";
import { useOperationsStore } from "../operations/operationsStore";
import { useRenameStore } from "./renameStore";

export function useItemNeighbours(): void {
  useEffect(
    () =>
      connectLinkNeighbours({
        clipboardPaths: () => useClipboardStore.getState().paths,
        startRename: (tabId, path) => void useRenameStore.getState().startRename(tabId, path),
        moveToTrash: async (paths) => useOperationsStore.getState().requestMoveToTrash(paths),
      }),
    [],
  );
}
