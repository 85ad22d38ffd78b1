// Drawn once with the window: offers the tag store's undo to Ctrl+Z, and reloads the tabs that
// list tagged items after each tag change the page made.

import { useEffect, useRef } from "react";
import { registerAction } from "../../actions/registry";
import { useBrowserStore } from "../../stores/browserStore";
import { useTagsStore } from "../../stores/tagsStore";

export function TagChangeFollower() {
  const revision = useTagsStore((state) => state.revision);
  const seen = useRef(revision);
  useEffect(
    () =>
      registerAction("undoTagChange", {
        run: () => useTagsStore.getState().undoLastTagChange(),
        ready: () => useTagsStore.getState().canUndo,
      }),
    [],
  );
  useEffect(() => {
    if (revision === seen.current) return;
    seen.current = revision;
    const browser = useBrowserStore.getState();
    for (const tab of browser.tabs) if (tab.location.provider === "tag") void browser.refresh(tab.id);
  }, [revision]);
  return null;
}
