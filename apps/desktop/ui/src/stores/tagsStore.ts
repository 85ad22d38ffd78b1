// The window's tag list with each tag's usage count, which the sidebar, the Home page, the power
// tools and the search box read, and the page's tag changes: deleting a tag, adding and removing
// tags on paths, undoing the last change and importing a tag export document. The list is loaded
// when a part first shows tags, again after every change the page makes, and whenever the back
// end reports that the tags of indexed items changed. `revision` counts the changes, so that views of tagged items can follow.

import { useEffect } from "react";
import { create } from "zustand";
import { api } from "../ipc/api";
import { normalizeError } from "../ipc/errors";
import { subscribeEvent } from "../ipc/events";
import type { TagEntry, TagTransferSummary } from "../ipc/generated/records";
import { notices } from "../services/notices";

interface TagsState {
  tags: TagEntry[];
  /** Whether the back end holds a tag change to undo, as far as the page has learnt. */
  canUndo: boolean;
  /** Grows by one after every tag change the page made. */
  revision: number;
  /** The paths that change gave or took tags from; empty where the back end alone knows them (a deleted tag, an undo). */
  changedPaths: readonly string[];
  /** Asks the back end again; a failure keeps the list the page has. */
  loadTags: () => Promise<void>;
  /** Each of these answers whether it succeeded; a failure shows an error notice. */
  deleteTag: (id: string) => Promise<boolean>;
  setTagsForPaths: (paths: readonly string[], addTagIds: readonly string[], removeTagIds: readonly string[]) => Promise<boolean>;
  undoLastTagChange: () => Promise<boolean>;
  /** Reads a tag export document (the default one without a path); throws the back end's error. */
  importTags: (path?: string | null) => Promise<TagTransferSummary>;
}

// The index notice that the back end sends after a tag change reached the index.
const INDEX_UPDATED_EVENT = "index-updated";
const TAGS_CHANGED_KIND = "tags";

let watching = false;
let undoAsked = false;
// Answers of loads that overlap are kept only when they are the newest.
let generation = 0;

function watchTagChanges(): void {
  if (watching) return;
  watching = true;
  subscribeEvent<{ kind?: string } | null>(INDEX_UPDATED_EVENT, (payload) => {
    if (payload?.kind === TAGS_CHANGED_KIND) void useTagsStore.getState().loadTags();
  });
}

const showError = (error: unknown) => void notices.getState().pushError(normalizeError(error));

export const useTagsStore = create<TagsState>((set, get) => {
  /** Runs one change; on success takes the store's answer in and reloads the list. */
  async function change<T>(call: () => Promise<T>, after: (answer: T) => Partial<TagsState> = () => ({})): Promise<boolean> {
    let answer: T;
    try {
      answer = await call();
    } catch (error) {
      showError(error);
      // A failed change may still have changed something (a tag deleted elsewhere meanwhile).
      void get().loadTags();
      return false;
    }
    set((state) => ({ changedPaths: [], ...after(answer), revision: state.revision + 1 }));
    await get().loadTags();
    return true;
  }
  return {
    tags: [],
    canUndo: false,
    revision: 0,
    changedPaths: [],
    loadTags: async () => {
      watchTagChanges();
      if (!undoAsked) {
        undoAsked = true;
        // The change log outlives restarts; a change of no paths only answers whether it holds one.
        void api
          .set_tags({ paths: [], addTagIds: [], removeTagIds: [] })
          .then((result) => set({ canUndo: result.canUndo }))
          .catch(() => undefined);
      }
      const mine = ++generation;
      const tags = await api.list_tags().catch(() => null);
      if (tags && mine === generation) set({ tags });
    },
    deleteTag: (id) => change(() => api.delete_tag({ id })),
    setTagsForPaths: (paths, addTagIds, removeTagIds) =>
      change(
        () => api.set_tags({ paths: [...paths], addTagIds: [...addTagIds], removeTagIds: [...removeTagIds] }),
        (result) => ({ canUndo: result.canUndo, changedPaths: [...paths] }),
      ),
    // An import can touch any tag and item, so every view of tagged items follows, as after a change.
    importTags: async (path = null) => {
      const summary = await api.import_tags({ path });
      set((state) => ({ changedPaths: [], revision: state.revision + 1 }));
      await get().loadTags();
      return summary;
    },
    // The back end only says whether it undid something; an empty log ends the undo chain's turn.
    undoLastTagChange: () =>
      change(
        () => api.undo_tag_change(),
        (undone) => (undone ? {} : { canUndo: false }),
      ),
  };
});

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
