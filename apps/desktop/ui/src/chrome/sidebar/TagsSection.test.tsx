import { act, fireEvent, screen, within } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { MockHost } from "../../bridge/mockHost";
import type { TagEntry } from "../../ipc/generated/records";
import { makeTab } from "../../model/tab";
import { defaultViewPrefs } from "../../model/viewPrefs";
import { useBrowserStore } from "../../stores/browserStore";
import { useTagsStore } from "../../stores/tagsStore";
import { useUiStore } from "../../stores/uiStore";
import { renderInPage } from "../../test/render";
import { TagsSection } from "./TagsSection";

const tag = (id: string, name: string, count: number): TagEntry => ({ id, name, color: "#ff3b30", builtin: false, count });
const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));

function showTagTab(tagId: string) {
  const tab = makeTab({ location: { provider: "tag", path: tagId, display: "" } }, defaultViewPrefs(null));
  const navigate = vi.fn(async () => undefined);
  useBrowserStore.setState({ tabs: [tab], activeTabId: tab.id, navigate });
  return { tab, navigate };
}

describe("the sidebar's tags", () => {
  it("asks for tags while none are known and says so", async () => {
    useTagsStore.setState({ tags: [] });
    const host = new MockHost().install().on("list_tags", () => []);
    showTagTab("*");
    renderInPage(<TagsSection />);
    await settle();
    expect(screen.getByText("No tags yet. Create one below.")).toBeTruthy();
    expect(host.callsOf("list_tags")).toHaveLength(1);
    // The current tag location is the highlighted row.
    expect(screen.getByRole("button", { name: "All Tagged Items" }).getAttribute("aria-current")).toBe("page");
  });

  it("lists each tag as a drop target that opens it, with its menu, All Tagged Items and Manage Tags…", async () => {
    const host = new MockHost()
      .install()
      .on("list_tags", () => [tag("w", "Work", 2)])
      .on("delete_tag", () => null);
    useTagsStore.setState({ tags: [tag("w", "Work", 3), tag("h", "Home", 0)] });
    const { tab, navigate } = showTagTab("h");
    renderInPage(<TagsSection />);
    const list = screen.getByRole("list", { name: "Tags" });
    const work = within(list).getByRole("button", { name: "Work 3" });
    expect([work.dataset.dropKind, work.dataset.dropPath, work.dataset.dropLabel]).toEqual(["tag", "w", "Work"]);
    expect(within(list).getByRole("button", { name: "Home 0" }).getAttribute("aria-current")).toBe("page");

    fireEvent.click(work);
    fireEvent.click(screen.getByRole("button", { name: "All Tagged Items" }));
    expect(navigate.mock.calls).toEqual([
      [tab.id, { provider: "tag", path: "w", display: "Work" }, { recordRecent: false }],
      [tab.id, { provider: "tag", path: "*", display: "All Tagged Items" }, { recordRecent: false }],
    ]);

    fireEvent.click(screen.getByRole("button", { name: "Manage Tags…" }));
    expect(useUiStore.getState().tagEditorPaths).toEqual([]);
    act(() => useUiStore.getState().closeTagEditor());

    fireEvent.contextMenu(work);
    expect(screen.getAllByRole("menuitem").map((item) => item.textContent)).toEqual(["Open", "Edit Tags", "Delete tag"]);
    fireEvent.click(screen.getByRole("menuitem", { name: "Delete tag" }));
    await settle();
    expect(host.callsOf("delete_tag").map((call) => call.args)).toEqual([{ id: "w" }]);
    expect(
      within(screen.getByRole("list", { name: "Tags" }))
        .getAllByRole("button")
        .map((row) => row.textContent),
    ).toEqual(["Work2"]);
  });
});
