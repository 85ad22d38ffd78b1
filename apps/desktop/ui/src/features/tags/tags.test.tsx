import { act, fireEvent, screen, within } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { registeredAction } from "../../actions/registry";
import { MockHost } from "../../bridge/mockHost";
import type { TagEntry } from "../../ipc/generated/records";
import { closedRecord, makeTab } from "../../model/tab";
import { defaultViewPrefs } from "../../model/viewPrefs";
import { useBrowserStore } from "../../stores/browserStore";
import { useTagsStore } from "../../stores/tagsStore";
import { useUiStore } from "../../stores/uiStore";
import { renderInContextMenu, renderInPage } from "../../test/render";
import { carriedState } from "./carried";
import { AddressBar } from "../../chrome/address/AddressBar";
import { TagsSubmenu } from "./TagsSubmenu";
import { TagChangeFollower } from "./TagChangeFollower";
import { TagEditor } from "./TagEditor";

const tag = (id: string, name: string, count = 0): TagEntry => ({ id, name, color: "#34c759", builtin: false, count });
const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
const setTagsResult = { updated: 1, portableWritten: 0, portableSkipped: 0, canUndo: true };

function openEditor(paths: string[]) {
  renderInPage(<TagEditor />);
  act(() => useUiStore.getState().openTagEditor(paths));
  return screen.getByTestId("tag-editor");
}

describe("the tag editor", () => {
  it.each([
    [0, 2, "none"],
    [1, 2, "some"],
    [2, 2, "all"],
    [3, 2, "all"],
    [0, 0, "none"],
  ])("reads %i of %i paths carrying a tag as %s", (carrying, paths, state) => {
    expect(carriedState(carrying, paths)).toBe(state);
  });

  it("shows which tags the paths carry; a click gives a tag to all or takes it off all; a new tag is applied", async () => {
    let carried: Record<string, TagEntry[]> = { "/a/x.txt": [tag("w", "Work")], "/a/y.txt": [tag("w", "Work"), tag("h", "Home")] };
    const host = new MockHost()
      .install()
      .on("list_tags", () => [tag("w", "Work", 2), tag("h", "Home", 1), tag("t", "Todo")])
      .on("get_tags_for_paths", () => carried)
      .on("set_tags", () => setTagsResult)
      .on("create_tag", (args) => tag("n", String(args.name)));
    const editor = openEditor(["/a/x.txt", "/a/y.txt"]);
    await settle();
    expect(screen.getByRole("dialog", { name: "Edit Tags" }).textContent).toContain("Tags of 2 items");
    const check = (name: string) => within(editor).getByRole("checkbox", { name: new RegExp(`^${name}`) });
    expect(["Work", "Home", "Todo"].map((name) => check(name).getAttribute("aria-checked"))).toEqual(["true", "mixed", "false"]);

    fireEvent.click(check("Work"));
    await settle();
    carried = {};
    fireEvent.click(check("Home"));
    await settle();
    const changes = () => host.callsOf("set_tags").filter((call) => (call.args.paths as string[]).length);
    expect(changes().map((call) => call.args)).toEqual([
      { paths: ["/a/x.txt", "/a/y.txt"], addTagIds: [], removeTagIds: ["w"] },
      { paths: ["/a/x.txt", "/a/y.txt"], addTagIds: ["h"], removeTagIds: [] },
    ]);
    expect(check("Work").getAttribute("aria-checked")).toBe("false");

    fireEvent.change(within(editor).getByRole("textbox", { name: "New tag name" }), { target: { value: "Later" } });
    fireEvent.click(within(editor).getByRole("button", { name: "Add and apply" }));
    await settle();
    expect(host.callsOf("create_tag").map((call) => call.args)).toEqual([{ name: "Later", color: "#007aff" }]);
    expect(changes().at(-1)?.args).toEqual({ paths: ["/a/x.txt", "/a/y.txt"], addTagIds: ["n"], removeTagIds: [] });
  });

  it("without paths renames, recolours and, after asking, deletes tags, and shows the back end's refusal", async () => {
    const host = new MockHost()
      .install()
      .on("list_tags", () => [tag("w", "Work", 2)])
      .on("update_tag", (args) => ({ ...tag("w", "Work", 2), ...args }))
      .on("delete_tag", () => null);
    const editor = openEditor([]);
    await settle();
    expect(screen.getByRole("dialog", { name: "Manage Tags" })).toBeTruthy();
    const name = within(editor).getByRole("textbox", { name: "Name of Work" });
    fireEvent.change(name, { target: { value: "Jobs" } });
    fireEvent.keyDown(name, { key: "Enter" });
    await settle();
    fireEvent.change(within(editor).getByLabelText("Color of Work"), { target: { value: "#ff9500" } });
    await settle();
    expect(host.callsOf("update_tag").map((call) => call.args)).toEqual([
      { id: "w", name: "Jobs" },
      { id: "w", color: "#ff9500" },
    ]);

    host.fail("update_tag", { code: "ALREADY_EXISTS", message: "A tag with that name already exists.", retryable: false });
    fireEvent.change(name, { target: { value: "Home" } });
    fireEvent.blur(name);
    await settle();
    expect(within(editor).getByRole("alert").textContent).toBe("A tag with that name already exists.");
    expect((within(editor).getByRole("textbox", { name: "Name of Work" }) as HTMLInputElement).value).toBe("Work");

    fireEvent.click(within(editor).getByRole("button", { name: "Delete Work" }));
    expect(host.callsOf("delete_tag")).toHaveLength(0);
    expect(editor.textContent).toContain("Delete “Work”? It is taken off every item that carries it.");
    fireEvent.click(within(editor).getByRole("button", { name: "Delete" }));
    await settle();
    expect(host.callsOf("delete_tag").map((call) => call.args)).toEqual([{ id: "w" }]);
  });
});

describe("following tag changes", () => {
  it("offers the store's undo to Ctrl+Z and reloads the tag tabs and the folders holding the changed items", async () => {
    new MockHost()
      .install()
      .on("list_tags", () => [])
      .on("set_tags", () => setTagsResult)
      .on("undo_tag_change", () => false);
    const tagTab = makeTab({ location: { provider: "tag", path: "*", display: "" } }, defaultViewPrefs(null));
    const localTab = makeTab({ location: { provider: "local", path: "/a", display: "/a" } }, defaultViewPrefs(null));
    const otherTab = makeTab({ location: { provider: "local", path: "/b", display: "/b" } }, defaultViewPrefs(null));
    const refresh = vi.fn(async () => undefined);
    useBrowserStore.setState({ tabs: [tagTab, localTab, otherTab], activeTabId: tagTab.id, refresh, platform: "linux" });
    useTagsStore.setState({ canUndo: false });
    renderInPage(<TagChangeFollower />);
    const undo = () => registeredAction("undoTagChange")!;
    expect(undo().ready!()).toBe(false);

    await act(() => useTagsStore.getState().setTagsForPaths(["/a/x"], ["w"], []));
    expect(undo().ready!()).toBe(true);
    expect(refresh.mock.calls).toEqual([[tagTab.id], [localTab.id]]);

    // An undo names no paths: only the tag tabs can be known to change.
    await act(async () => void (await undo().run({ tabId: tagTab.id, paths: [] })));
    expect(undo().ready!()).toBe(false);
    expect(refresh.mock.calls.slice(2)).toEqual([[tagTab.id]]);
  });
});

describe("tag tabs", () => {
  it("show the tag's name in the title and the address bar, and follow a rename and a delete of the tag", async () => {
    new MockHost().install().on("list_tags", () => []);
    const work = { provider: "tag" as const, path: "w", display: "Work" };
    const other = { provider: "tag" as const, path: "h", display: "Home" };
    const tagTab = makeTab(
      {
        location: work,
        history: [
          { location: other, selection: [], anchorId: null },
          { location: work, selection: [], anchorId: null },
        ],
      },
      defaultViewPrefs(null),
    );
    const allTab = makeTab({ location: { provider: "tag", path: "*", display: "All Tagged Items" } }, defaultViewPrefs(null));
    const closed = closedRecord(tagTab, defaultViewPrefs(null));
    useTagsStore.setState({ tags: [tag("w", "Work"), tag("h", "Home")] });
    useBrowserStore.setState({ tabs: [tagTab, allTab], activeTabId: tagTab.id, closedTabs: [closed] });
    renderInPage(
      <>
        <TagChangeFollower />
        <AddressBar />
      </>,
    );
    const address = () => screen.getByTestId("address-bar").textContent;
    const shown = () => {
      const [first, all] = useBrowserStore.getState().tabs;
      return {
        title: first!.title,
        history: first!.history.map((entry) => entry.location.display),
        all: all!.title,
        closed: useBrowserStore.getState().closedTabs[0]!.title,
      };
    };
    expect(address()).toBe("Work");

    act(() => useTagsStore.setState({ tags: [tag("w", "Jobs"), tag("h", "Chores")] }));
    expect(shown()).toEqual({ title: "Jobs", history: ["Chores", "Jobs"], all: "All Tagged Items", closed: "Jobs" });
    expect(address()).toBe("Jobs");

    act(() => useTagsStore.setState({ tags: [tag("h", "Chores")] }));
    expect(shown()).toEqual({ title: "Tags", history: ["Chores", ""], all: "All Tagged Items", closed: "Tags" });
    expect(address()).toBe("Tags");
  });
});

describe("the item menu's Tags submenu", () => {
  const carried = { "/a/x.txt": [tag("w", "Work")], "/a/y.txt": [tag("w", "Work"), tag("h", "Home")] };

  /** Opens the item menu holding the submenu, then the submenu itself. */
  async function openSubmenu(paths: string[], enabled = true) {
    renderInContextMenu(<TagsSubmenu paths={paths} enabled={enabled} reason="This location is read-only." />);
    fireEvent.contextMenu(screen.getByTestId("area"));
    const trigger = screen.getByRole("menuitem", { name: "Tags" });
    if (enabled) fireEvent.keyDown(trigger, { key: "ArrowRight" });
    await settle();
    return trigger;
  }
  const states = () => screen.queryAllByRole("menuitemcheckbox").map((item) => [item.textContent, item.getAttribute("aria-checked")]);

  it("checks the tags every target carries, dashes those some carry, and asks afresh on opening", async () => {
    const host = new MockHost()
      .install()
      .on("list_tags", () => [tag("w", "Work", 2), tag("h", "Home", 1), tag("t", "Todo")])
      .on("get_tags_for_paths", () => carried)
      .on("set_tags", () => setTagsResult);
    await openSubmenu(["/a/x.txt", "/a/y.txt"]);
    expect(states()).toEqual([
      ["Work", "true"],
      ["Home", "mixed"],
      ["Todo", "false"],
    ]);
    expect(host.callsOf("get_tags_for_paths").map((call) => call.args)).toEqual([{ paths: ["/a/x.txt", "/a/y.txt"] }]);
    expect(host.callsOf("list_tags").length).toBeGreaterThan(0);
    expect(screen.getByRole("menuitem", { name: "Edit Tags…" }).getAttribute("aria-disabled")).toBeNull();
  });

  it.each([
    ["Work", { addTagIds: [], removeTagIds: ["w"] }],
    ["Home", { addTagIds: ["h"], removeTagIds: [] }],
    ["Todo", { addTagIds: ["t"], removeTagIds: [] }],
  ])("toggling %s changes it on every target as one undoable change", async (name, change) => {
    const host = new MockHost()
      .install()
      .on("list_tags", () => [tag("w", "Work", 2), tag("h", "Home", 1), tag("t", "Todo")])
      .on("get_tags_for_paths", () => carried)
      .on("set_tags", () => setTagsResult);
    useTagsStore.setState({ canUndo: false });
    await openSubmenu(["/a/x.txt", "/a/y.txt"]);
    fireEvent.click(screen.getByRole("menuitemcheckbox", { name: name }));
    await settle();
    const changes = host.callsOf("set_tags").filter((call) => (call.args.paths as string[]).length);
    expect(changes.map((call) => call.args)).toEqual([{ paths: ["/a/x.txt", "/a/y.txt"], ...change }]);
    expect(useTagsStore.getState().canUndo).toBe(true);
  });

  it("says so when there are no tags, and opens the editor on the targets", async () => {
    new MockHost()
      .install()
      .on("list_tags", () => [])
      .on("get_tags_for_paths", () => ({}));
    useTagsStore.setState({ tags: [] });
    await openSubmenu(["/a/x.txt"]);
    expect(states()).toEqual([]);
    expect(screen.getByRole("menuitem", { name: "No tags yet" }).getAttribute("aria-disabled")).toBe("true");
    fireEvent.click(screen.getByRole("menuitem", { name: "Edit Tags…" }));
    expect(useUiStore.getState().tagEditorPaths).toEqual(["/a/x.txt"]);
    act(() => useUiStore.getState().closeTagEditor());
  });

  it("without targets leaves every tag unchecked and Edit Tags… disabled", async () => {
    const host = new MockHost()
      .install()
      .on("list_tags", () => [tag("w", "Work", 2)])
      .on("get_tags_for_paths", () => carried);
    await openSubmenu([]);
    expect(states()).toEqual([["Work", "false"]]);
    expect(screen.getByRole("menuitem", { name: "Edit Tags…" }).getAttribute("aria-disabled")).toBe("true");
    expect(host.callsOf("get_tags_for_paths")).toHaveLength(0);
  });

  it("is disabled with its reason where tags cannot be given", async () => {
    new MockHost().install().on("list_tags", () => []);
    const trigger = await openSubmenu(["/a/x.txt"], false);
    expect(trigger.getAttribute("aria-disabled")).toBe("true");
    expect(trigger.parentElement?.getAttribute("title")).toBe("This location is read-only.");
  });
});
