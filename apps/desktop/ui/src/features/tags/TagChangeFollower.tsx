// Drawn once with the window: offers the tag store's undo to Ctrl+Z, reloads the tabs that list
// tagged items and the folders that hold the items a change named (so their tag dots follow it)
// after each tag change the page made, and keeps tag tabs named after their tag: a
// renamed tag gives them its new name, a deleted one leaves them with no name ("Tags").

import { useEffect, useRef } from "react";
import { registerAction } from "../../actions/registry";
import type { TagEntry } from "../../ipc/generated/records";
import { parentPath, pathsEqual } from "../../model/paths";
import { useBrowserStore } from "../../stores/browserStore";
import { useTagsStore } from "../../stores/tagsStore";

/** The name of every tag in the list, and none for those that left it since the last list. */
function tagNames(tags: readonly TagEntry[], previous: readonly TagEntry[]): Map<string, string> {
  const names = new Map(tags.map((tag) => [tag.id, tag.name]));
  for (const tag of previous) if (!names.has(tag.id)) names.set(tag.id, "");
  return names;
}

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
    const folders = useTagsStore.getState().changedPaths.map((path) => parentPath(path, browser.platform));
    for (const tab of browser.tabs) {
      const { provider, path } = tab.location;
      const holds = provider === "local" && folders.some((folder) => pathsEqual(folder, path, browser.platform));
      if (provider === "tag" || holds) void browser.refresh(tab.id);
    }
  }, [revision]);
  useEffect(() => {
    const rename = (tags: readonly TagEntry[], previous: readonly TagEntry[]) => useBrowserStore.getState().renamePlaces("tag", tagNames(tags, previous));
    rename(useTagsStore.getState().tags, []);
    return useTagsStore.subscribe((state, previous) => {
      if (state.tags !== previous.tags) rename(state.tags, previous.tags);
    });
  }, []);
  return null;
}
