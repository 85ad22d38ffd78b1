import { act, renderHook } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { MockHost } from "../bridge/mockHost";
import { notices } from "../services/notices";
import type { TagEntry } from "../ipc/generated/records";
import { useTags, useTagsStore } from "./tagsStore";

const tag = (count: number): TagEntry => ({ id: "tag-red", name: "Red", color: "#ff3b30", builtin: true, count });
const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));

describe("the tags store", () => {
  it("loads for its first reader, again for a reader that wants fresh counts and on the back end's tag notice", async () => {
    let count = 1;
    const host = new MockHost()
      .install()
      .on("list_tags", () => [tag(count)])
      .on("set_tags", () => ({ updated: 0, portableWritten: 0, portableSkipped: 0, canUndo: true }));
    const first = renderHook(() => useTags());
    await settle();
    expect(first.result.current).toEqual([tag(1)]);
    // The first load also learns whether a change from an earlier run can be undone, changing nothing.
    expect(host.callsOf("set_tags").map((call) => call.args)).toEqual([{ paths: [], addTagIds: [], removeTagIds: [] }]);
    expect(useTagsStore.getState().canUndo).toBe(true);

    // Known tags serve the next plain reader without asking.
    renderHook(() => useTags());
    await settle();
    expect(host.callsOf("list_tags")).toHaveLength(1);

    count = 2;
    renderHook(() => useTags(true));
    await settle();
    expect(first.result.current).toEqual([tag(2)]);

    count = 3;
    host.emit("index-updated", { kind: "changed", at: 1 });
    await settle();
    expect(host.callsOf("list_tags")).toHaveLength(2);
    host.emit("index-updated", { kind: "tags", at: 2 });
    await settle();
    expect(first.result.current).toEqual([tag(3)]);

    // A failed load keeps what the page has.
    host.fail("list_tags", { code: "IO_ERROR", message: "No." });
    await act(() => useTagsStore.getState().loadTags());
    expect(useTagsStore.getState().tags).toEqual([tag(3)]);
  });

  it("changes tags on paths, deletes and undoes, each reloading the list; a failure shows its notice and answers false", async () => {
    let undoable = true;
    const host = new MockHost()
      .install()
      .on("list_tags", () => [tag(7)])
      .on("set_tags", () => ({ updated: 1, portableWritten: 0, portableSkipped: 0, canUndo: undoable }))
      .on("undo_tag_change", () => undoable)
      .on("delete_tag", () => null);
    const store = () => useTagsStore.getState();
    const revision = store().revision;

    await act(async () => expect(await store().setTagsForPaths(["/a", "/b"], ["tag-red"], ["tag-blue"])).toBe(true));
    expect(host.callsOf("set_tags").map((call) => call.args)).toEqual([{ paths: ["/a", "/b"], addTagIds: ["tag-red"], removeTagIds: ["tag-blue"] }]);
    expect(store()).toMatchObject({ canUndo: true, tags: [tag(7)], revision: revision + 1 });

    // An undo that found a change keeps the chain going; one that found none ends it.
    await act(async () => expect(await store().undoLastTagChange()).toBe(true));
    expect(store().canUndo).toBe(true);
    undoable = false;
    await act(async () => expect(await store().undoLastTagChange()).toBe(true));
    expect(store().canUndo).toBe(false);

    await act(async () => expect(await store().deleteTag("tag-red")).toBe(true));
    expect(host.callsOf("delete_tag").map((call) => call.args)).toEqual([{ id: "tag-red" }]);
    expect(store().revision).toBe(revision + 4);
    const loads = host.callsOf("list_tags").length;

    host.fail("delete_tag", { code: "NOT_FOUND", message: "The tag no longer exists.", retryable: false });
    await act(async () => expect(await store().deleteTag("tag-red")).toBe(false));
    expect(notices.getState().notifications.map((notice) => notice.description)).toEqual(["The tag no longer exists. (NOT_FOUND)"]);
    expect(store().revision).toBe(revision + 4);
    await settle();
    expect(host.callsOf("list_tags").length).toBe(loads + 1);
  });
});
