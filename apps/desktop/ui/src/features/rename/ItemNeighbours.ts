// Connects the link actions to the item clipboard and inline rename, and the browser state to
// the links' way of opening a link item.

import { useEffect } from "react";
import { useClipboardStore } from "../clipboard";
import { connectLinkNeighbours, openLinkItem } from "../links";
import { useBrowserStore } from "../../stores/browserStore";
import { startRename } from "./renameFlow";

/** Mounted with the shell among the features' overlays; it draws nothing. */
export function ItemNeighbours(): null {
  useEffect(
    () =>
      connectLinkNeighbours({
        clipboardPaths: () => useClipboardStore.getState().paths,
        startRename: (tabId, path) => void startRename(tabId, path),
      }),
    [],
  );
  useEffect(() => useBrowserStore.getState().registerLinkOpener(openLinkItem), []);
  return null;
}
