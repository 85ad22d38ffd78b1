import { act, renderHook } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { MockHost } from "../bridge/mockHost";
import type { TagEntry } from "../ipc/generated/records";
import { useTags, useTagsStore } from "./tagsStore";

const tag = (count: number): TagEntry => ({ id: "tag-red", name: "Red", color: "#ff3b30", builtin: true, count });
const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));

describe("the tags store", () => {
  it("loads for its first reader, again for a reader that wants fresh counts and on the back end's tag notice", async () => {
    let count = 1;
    const host = new MockHost().install().on("list_tags", () => [tag(count)]);
    const first = renderHook(() => useTags());
    await settle();
    expect(first.result.current).toEqual([tag(1)]);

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
});
