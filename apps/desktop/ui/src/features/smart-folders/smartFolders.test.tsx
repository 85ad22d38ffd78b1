import { act, fireEvent, screen, within } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { MockHost } from "../../bridge/mockHost";
import type { SavedSearchInput, SmartFolder } from "../../ipc/generated/records";
import { notices } from "../../services/notices";
import { renderInPage } from "../../test/render";
import { DropdownMenu } from "../../ui/Menu";
import { searchState, useSearchStore } from "../search";
import { editorProblem, fieldsFor, movedOnto, savedInput, withScopeLine } from "./editorFields";
import { SmartFolderMenuItems } from "./GoMenuItems";
import { smartFolderCommands } from "./paletteRows";
import { SmartFolderEditor } from "./SmartFolderEditor";

const folder = (id: string, extra: Partial<SmartFolder> = {}): SmartFolder => ({
  id,
  name: id.toUpperCase(),
  query: `name:${id}`,
  scopes: [],
  matchMode: "all",
  pinned: true,
  sortOrder: 0,
  createdAt: 0,
  updatedAt: 0,
  ...extra,
});

describe("the editor's fields", () => {
  it("sends scopes [] while the switch is on and the trimmed lines otherwise", () => {
    const fields = { ...fieldsFor({ presetQuery: "kind:image", presetScopes: ["/a"] }, undefined), name: "  Pics ", scopes: " /a \n\n  /b  \n" };
    expect(savedInput({ ...fields, allIndexed: true }, null).scopes).toEqual([]);
    expect(savedInput({ ...fields, allIndexed: false }, "f1")).toEqual<SavedSearchInput>({
      id: "f1",
      name: "Pics",
      icon: null,
      color: "#007aff",
      query: "kind:image",
      scopes: ["/a", "/b"],
      matchMode: "all",
      viewMode: null,
      sortKey: null,
      sortDir: null,
      groupBy: null,
      pinned: true,
    });
  });

  it("fills from a folder without the all-indexed words", () => {
    const fields = fieldsFor({ id: "x" }, folder("x", { scopes: ["*", "/a", "all-indexed"], sortDir: "desc", icon: "star" }));
    expect(fields).toMatchObject({ allIndexed: false, scopes: "/a", sortDir: "desc", icon: "star", color: "" });
  });

  it.each([
    [{ name: " " }, "A Smart Folder name is required."],
    [{ name: ` ${"😀".repeat(100)} ` }, null],
    [{ name: "😀".repeat(101) }, "Smart Folder names cannot be longer than 100 characters."],
    [{ name: "A", query: "kind:" }, 'The query is not valid. Filter "kind:" needs a value.'],
    [{ name: "A", query: "a b", matchMode: "any" as const }, null],
  ])("checks %j before sending", (patch, message) => {
    expect(editorProblem({ ...fieldsFor({}, undefined), ...patch })).toBe(message);
  });

  it("adds a location line once", () => {
    expect(withScopeLine("", "/a")).toBe("/a");
    expect(withScopeLine("/a\n", "/b")).toBe("/a\n/b");
    expect(withScopeLine("/a\n/b", "/b")).toBe("/a\n/b");
  });

  it.each([
    ["c", "a", ["c", "a", "b"]],
    ["a", "c", ["b", "c", "a"]],
    ["b", "b", ["a", "b", "c"]],
  ])("drops %s onto %s", (dragged, target, order) => {
    expect(movedOnto(["a", "b", "c"], dragged, target)).toEqual(order);
  });
});

describe("the editor dialog", () => {
  it("shows the message and sends nothing for a blank name, and saves with the switch's scopes", async () => {
    const host = new MockHost()
      .install()
      .on("get_index_status", () => {
        throw "offline";
      })
      .on("save_smart_folder", (args) => folder("new", { name: (args.input as SavedSearchInput).name }))
      .on("list_smart_folders", () => [folder("new")]);
    useSearchStore.setState({ smartFolders: [] });
    searchState.openSmartFolderEditor({ presetQuery: "kind:image", presetScopes: ["/photos"] });
    renderInPage(<SmartFolderEditor />);
    fireEvent.click(await screen.findByRole("button", { name: "Save Smart Folder" }));
    expect(within(screen.getByTestId("smart-folder-editor")).getByRole("alert").textContent).toBe("A Smart Folder name is required.");
    expect(host.callsOf("save_smart_folder")).toHaveLength(0);
    fireEvent.change(screen.getByLabelText("Name"), { target: { value: "Photos" } });
    fireEvent.click(screen.getByRole("switch", { name: "All indexed locations" }));
    await act(async () => void fireEvent.click(screen.getByRole("button", { name: "Save Smart Folder" })));
    expect((host.callsOf("save_smart_folder")[0].args.input as SavedSearchInput).scopes).toEqual([]);
    expect(useSearchStore.getState().editor).toBeNull();
  });
});

describe("the Go menu and the palette", () => {
  it("tells the export and import summaries", async () => {
    new MockHost()
      .install()
      .on("export_smart_folders", (args) => (args.path === null ? { path: "/cfg/saved-searches.json", count: 2 } : null))
      .on("import_smart_folders", () => ({ imported: 3, skipped: 1, smartFolders: [folder("a")] }));
    useSearchStore.setState({ smartFolders: [folder("a"), folder("b", { pinned: false })] });
    renderInPage(
      <DropdownMenu.Root open>
        <DropdownMenu.Trigger>Go</DropdownMenu.Trigger>
        <DropdownMenu.Content>
          <SmartFolderMenuItems />
        </DropdownMenu.Content>
      </DropdownMenu.Root>,
    );
    expect(screen.getByRole("menuitem", { name: "B" })).toBeTruthy();
    await act(async () => void fireEvent.click(screen.getByRole("menuitem", { name: "Export Smart Folders" })));
    expect(notices.getState().notifications.at(-1)?.title).toBe("Exported 2 Smart Folders to /cfg/saved-searches.json");
    await act(async () => void fireEvent.click(screen.getByRole("menuitem", { name: "Import Smart Folders" })));
    expect(notices.getState().notifications.at(-1)?.title).toBe("Imported 3 Smart Folders (1 skipped)");
    expect(useSearchStore.getState().smartFolders.map((item) => item.id)).toEqual(["a"]);
  });

  it("has one smart: row per folder", () => {
    expect(smartFolderCommands([folder("a")]).map(({ id, title, subtitle, category, keywords }) => ({ id, title, subtitle, category, keywords }))).toEqual([
      { id: "smart:a", title: "A", subtitle: "name:a", category: "Smart Folders", keywords: ["smart folder", "search", "saved search"] },
    ]);
  });
});
