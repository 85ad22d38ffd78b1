// Connects the link actions to the item clipboard and inline rename.

import { useEffect } from "react";
import { useClipboardStore } from "../clipboard/clipboardStore";
import { connectLinkNeighbours } from "../links/neighbours";
import { useRenameStore } from "./renameStore";

export function useItemNeighbours(): void {
  useEffect(
    () =>
      connectLinkNeighbours({
        clipboardPaths: () => useClipboardStore.getState().paths,
        startRename: (tabId, path) => void useRenameStore.getState().startRename(tabId, path),
      }),
    [],
  );
}
