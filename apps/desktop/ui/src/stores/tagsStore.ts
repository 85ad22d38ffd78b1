// The window's tag list with each tag's usage count, which the Home page, the power tools and the
// search box read: loaded when a part first shows tags, again after the page changes tags, and
// whenever the back end reports that the tags of indexed items changed.

import { useEffect } from "react";
import { create } from "zustand";
import { api } from "../ipc/api";
import { subscribeEvent } from "../ipc/events";
import type { TagEntry } from "../ipc/generated/records";

interface TagsState {
  tags: TagEntry[];
  /** Asks the back end again; a failure keeps the list the page has. */
  loadTags: () => Promise<void>;
}

// The index notice that the back end sends after a tag change reached the index.
const INDEX_UPDATED_EVENT = "index-updated";
const TAGS_CHANGED_KIND = "tags";

let watching = false;
// Answers of loads that overlap are kept only when they are the newest.
let generation = 0;

function watchTagChanges(): void {
  if (watching) return;
  watching = true;
  subscribeEvent<{ kind?: string } | null>(INDEX_UPDATED_EVENT, (payload) => {
    if (payload?.kind === TAGS_CHANGED_KIND) void useTagsStore.getState().loadTags();
  });
}

export const useTagsStore = create<TagsState>((set) => ({
  tags: [],
  loadTags: async () => {
    watchTagChanges();
    const mine = ++generation;
    const tags = await api.list_tags().catch(() => null);
    if (tags && mine === generation) set({ tags });
  },
}));

/**
 * The tag list for a part that shows it. It is loaded when the part appears with no tags known,
 * or every time it appears when `fresh` asks for the latest counts.
 */
export function useTags(fresh = false): TagEntry[] {
  const tags = useTagsStore((state) => state.tags);
  useEffect(() => {
    const store = useTagsStore.getState();
    if (fresh || !store.tags.length) void store.loadTags();
  }, [fresh]);
  return tags;
}
