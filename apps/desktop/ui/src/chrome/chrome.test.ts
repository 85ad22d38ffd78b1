import { describe, expect, it } from "vitest";
import { testEntry as file } from "../model/testEntry";
import { archiveAddress, editText } from "./address/AddressEditor";
import { droppedLine } from "../views/textDrop";
import { pathSegments } from "../model/pathSegments";
import { breadcrumbLayout } from "./breadcrumbs";
import { clampWidth, draggedWidth, keyedWidth, panesOverlay } from "./paneSizes";
import { readCollapsed, sectionOrder, writeCollapsed, COLLAPSED_STORAGE_KEY } from "../model/sidebarSections";
import { statusSummary, type SummaryInput } from "./statusSummary";
import { filterSuggestions, suggestionCandidates, MAX_SUGGESTIONS } from "./suggestions";
import { commandShowsText, hiddenItems, menuShowsText, movedItems, parseToolbarItems, shownItems, toggledItems, TOOLBAR_ITEM_IDS } from "../model/toolbarItems";

const crumbs = (path: string, platform: string) =>
  pathSegments(path, platform).map(({ label, path: at, parentPath, isRoot }) => [label, at, parentPath, isRoot]);

describe("breadcrumb segments", () => {
  const cases: { path: string; platform: string; expected: [string, string, string | null, boolean][] }[] = [
    { path: "", platform: "linux", expected: [] },
    { path: "/", platform: "linux", expected: [["/", "/", null, true]] },
    {
      path: "/home/ana/docs",
      platform: "linux",
      expected: [
        ["/", "/", null, true],
        ["home", "/home", "/", false],
        ["ana", "/home/ana", "/home", false],
        ["docs", "/home/ana/docs", "/home/ana", false],
      ],
    },
    { path: "relative/x", platform: "linux", expected: [["relative/x", "relative/x", null, true]] },
    {
      path: "C:\\Users\\bob",
      platform: "windows",
      expected: [
        ["C:", "C:\\", null, true],
        ["Users", "C:\\Users", "C:\\", false],
        ["bob", "C:\\Users\\bob", "C:\\Users", false],
      ],
    },
    { path: "c:/", platform: "windows", expected: [["c:", "c:\\", null, true]] },
    {
      path: "\\\\srv\\share\\team\\q1",
      platform: "windows",
      expected: [
        ["\\\\srv\\share", "\\\\srv\\share", null, true],
        ["team", "\\\\srv\\share\\team", "\\\\srv\\share", false],
        ["q1", "\\\\srv\\share\\team\\q1", "\\\\srv\\share\\team", false],
      ],
    },
    { path: "\\\\srv", platform: "windows", expected: [["\\\\srv", "\\\\srv", null, true]] },
    { path: "shell:Downloads", platform: "windows", expected: [["shell:Downloads", "shell:Downloads", null, true]] },
  ];
  it.each(cases)("$platform $path", ({ path, platform, expected }) => expect(crumbs(path, platform)).toEqual(expected));
});

describe("breadcrumb layout", () => {
  const labels = (list: { label: string }[]) => list.map((segment) => segment.label);
  const cases = [
    {
      title: "six segments below a drive fold the middle three",
      path: "C:\\a\\b\\c\\d\\e",
      home: "C:\\Users\\bob",
      platform: "windows",
      home_: null,
      leading: ["C:"],
      folded: ["a", "b", "c"],
      trailing: ["d", "e"],
    },
    {
      title: "the home folder itself shows only ~",
      path: "/home/ana",
      home: "/home/ana",
      platform: "linux",
      home_: "/home/ana",
      homeOnly: true,
      leading: [],
      folded: [],
      trailing: [],
    },
    {
      title: "two levels below home",
      path: "/home/ana/a/b",
      home: "/home/ana",
      platform: "linux",
      home_: "/home/ana",
      leading: ["a", "b"],
      folded: [],
      trailing: [],
    },
    {
      title: "home compared with case on the host",
      path: "/home/Ana/a",
      home: "/home/ana",
      platform: "linux",
      home_: null,
      leading: ["/", "home", "Ana", "a"],
      folded: [],
      trailing: [],
    },
    {
      title: "home compared without case on Windows",
      path: "c:\\users\\BOB\\x",
      home: "C:\\Users\\bob",
      platform: "windows",
      home_: "C:\\Users\\bob",
      leading: ["x"],
      folded: [],
      trailing: [],
    },
    {
      title: "a sibling of home with a shared prefix is not shortened",
      path: "/home/anabel",
      home: "/home/ana",
      platform: "linux",
      home_: null,
      leading: ["/", "home", "anabel"],
      folded: [],
      trailing: [],
    },
  ];
  it.each(cases)("$title", ({ path, home, platform, home_, homeOnly, leading, folded, trailing }) => {
    const layout = breadcrumbLayout(path, home, platform);
    expect(layout.home).toBe(home_);
    expect(layout.homeOnly).toBe(homeOnly ?? false);
    expect([labels(layout.leading), labels(layout.folded), labels(layout.trailing)]).toEqual([leading, folded, trailing]);
  });

  // A bar too narrow for the names folds middle segments first, the current folder never.
  it.each([
    ["/home/ana/Pictures/Holiday", 0, [["Pictures", "Holiday"], [], []], false],
    ["/home/ana/Pictures/Holiday", 1, [[], ["Pictures"], ["Holiday"]], true],
    ["/home/ana/Pictures/Holiday", 5, [[], ["Pictures"], ["Holiday"]], true],
    ["/srv/a/b/c/d/e", 0, [["/"], ["srv", "a", "b", "c"], ["d", "e"]], false],
    ["/srv/a/b/c/d/e", 1, [["/"], ["srv", "a", "b", "c", "d"], ["e"]], false],
    ["/srv/a/b/c/d/e", 2, [[], ["/", "srv", "a", "b", "c", "d"], ["e"]], true],
    ["/srv/a", 1, [["/"], ["srv"], ["a"]], false],
  ] as const)("%s with %i more folds", (path, extraFolds, [leading, folded, trailing], tightest) => {
    const layout = breadcrumbLayout(path, "/home/ana", "linux", extraFolds);
    expect([labels(layout.leading), labels(layout.folded), labels(layout.trailing)]).toEqual([leading, folded, trailing]);
    expect(layout.tightest).toBe(tightest);
  });
});

describe("the text editing starts with", () => {
  it.each([
    [{ provider: "local", path: "/home/ana/a b", display: "/home/ana/a b" }, "/home/ana/a b"],
    [{ provider: "local", path: "/run/user/0/gvfs/smb-share:server=srv,share=x", display: "smb://srv/x" }, "smb://srv/x"],
    [{ provider: "archive", path: "/d/ä b~.zip", display: "ä b~.zip" }, "tervane://archive/%2Fd%2F%C3%A4%20b~.zip"],
    [{ provider: "home", path: "", display: "Home" }, ""],
  ] as const)("%j", (location, expected) => expect(editText(location)).toBe(expected));

  it("keeps only letters, digits and - _ . ~ of an archive path", () => {
    expect(archiveAddress("C:\\a-b_c.d~e!(x)*.7z")).toBe("tervane://archive/C%3A%5Ca-b_c.d~e%21%28x%29%2A.7z");
  });
});

describe("dropped text", () => {
  it.each([
    ["# comment\r\nfile:///home/ana/x\r\n", "", "file:///home/ana/x"],
    ["", "  \n  /srv/work  \nsecond", "/srv/work"],
    ["#only a comment", "", null],
    ["", "", null],
  ])("%j + %j", (uriList, plain, expected) => expect(droppedLine(uriList, plain)).toBe(expected));
});

describe("path suggestions", () => {
  const sources = {
    platform: "linux",
    home: "/home/ana",
    bookmarks: [{ name: "Work", path: "/srv/work" }],
    recentFolders: [
      { name: "docs-old", path: "/home/ana/docs-old" },
      { name: "Documents again", path: "/home/ana/Documents" },
    ],
    standardLocations: [
      { label: "Documents", path: "/home/ana/Documents" },
      { label: "Downloads", path: "/home/ana/Downloads" },
    ],
    roots: [{ label: "Root", path: "/" }],
  };
  const candidates = suggestionCandidates(sources);
  const cases = [
    { text: "", expected: ["shell:Home", "shell:Desktop", "shell:Documents", "shell:Downloads", "shell:ThisPC", "shell:Network", "%USERPROFILE%", "$HOME"] },
    { text: "  DOC ", expected: ["shell:Documents", "docs-old", "Documents again"] },
    { text: "/home/ana", expected: ["~", "docs-old", "Documents again", "Downloads"] },
    { text: "work", expected: ["shell:Network", "Work"] },
    { text: "nothing like it", expected: [] },
  ];
  it.each(cases)("'$text'", ({ text, expected }) => expect(filterSuggestions(candidates, text).map((item) => item.label)).toEqual(expected));

  it("skips repeated paths and caps the list", () => {
    expect(candidates.filter((item) => item.path === "/home/ana")).toHaveLength(1);
    expect(candidates.filter((item) => item.path === "/home/ana/Documents").map((item) => item.label)).toEqual(["Documents again"]);
    const many = suggestionCandidates({ ...sources, recentFolders: Array.from({ length: 30 }, (_, i) => ({ name: `dir${i}`, path: `/d/dir${i}` })) });
    expect(filterSuggestions(many, "dir")).toHaveLength(MAX_SUGGESTIONS);
    expect(filterSuggestions(many, "")).toHaveLength(MAX_SUGGESTIONS);
  });
});

describe("toolbar items", () => {
  const cases: { title: string; setting: unknown; expected: string[] }[] = [
    { title: "a missing list gives all fourteen", setting: undefined, expected: [...TOOLBAR_ITEM_IDS] },
    { title: "unknown and repeated ids are dropped", setting: ["sortMenu", "nope", "sortMenu", "new"], expected: ["sortMenu", "new"] },
    { title: "an empty list stays empty", setting: [], expected: [] },
    { title: "values that are not ids", setting: [3, null, "details"], expected: ["details"] },
  ];
  it.each(cases)("$title", ({ setting, expected }) => expect(parseToolbarItems(setting)).toEqual(expected));

  const all = () => true;
  const widths: { width: number; left: string[]; right: string[] }[] = [
    { width: 700, left: ["viewSwitcher"], right: ["quickLook", "sidebar", "preview", "details", "settings"] },
    { width: 1000, left: ["new", "viewMenu", "viewSwitcher"], right: ["quickLook", "sidebar", "preview", "details", "settings"] },
    { width: 1280, left: ["new", "copyPath", "viewMenu", "sortMenu", "viewSwitcher"], right: ["quickLook", "sidebar", "preview", "details", "settings"] },
    {
      width: 1536,
      left: ["new", "copyPath", "viewMenu", "sortMenu", "viewSwitcher", "splitPane", "commandPalette", "batchRename", "powerTools"],
      right: ["quickLook", "sidebar", "preview", "details", "settings"],
    },
  ];
  it.each(widths)("at $width px", ({ width, left, right }) => {
    expect(shownItems(TOOLBAR_ITEM_IDS, "left", width, all)).toEqual(left);
    expect(shownItems(TOOLBAR_ITEM_IDS, "right", width, all)).toEqual(right);
  });

  it("keeps list order within a group and leaves out items without their commands", () => {
    expect(shownItems(["settings", "new", "sidebar", "quickLook"], "right", 1600, (id) => id !== "quickLook")).toEqual(["settings", "sidebar"]);
  });

  it("edits the list as the customiser does", () => {
    expect(toggledItems(["new", "sortMenu"], "sortMenu")).toEqual(["new"]);
    expect(toggledItems(["new"], "settings")).toEqual(["new", "settings"]);
    expect(movedItems(["new", "sortMenu", "settings"], 1, -1)).toEqual(["sortMenu", "new", "settings"]);
    expect(movedItems(["new", "sortMenu", "settings"], 2, 1)).toEqual(["new", "sortMenu", "settings"]);
    expect(movedItems(["new", "sortMenu"], 0, -1)).toEqual(["new", "sortMenu"]);
    expect(hiddenItems(["powerTools", "settings", "new"])).toEqual(TOOLBAR_ITEM_IDS.filter((id) => !["powerTools", "settings", "new"].includes(id)));
    expect(hiddenItems(TOOLBAR_ITEM_IDS.filter((id) => id !== "copyPath" && id !== "batchRename"))).toEqual(["copyPath", "batchRename"]);
  });

  it("shows labels by the setting", () => {
    expect([commandShowsText("always"), commandShowsText("auto"), commandShowsText("never")]).toEqual([true, false, false]);
    expect(menuShowsText("never", "go", 1600)).toBe(false);
    expect(menuShowsText("auto", "new", 1279)).toBe(false);
    expect(menuShowsText("auto", "new", 1280)).toBe(true);
    expect(menuShowsText("auto", "sort", 800)).toBe(true);
    expect(menuShowsText("always", "new", 800)).toBe(true);
  });
});

describe("pane widths", () => {
  const clamps: [Parameters<typeof clampWidth>[0], number, number][] = [
    ["sidebar", 100, 180],
    ["sidebar", 180, 180],
    ["sidebar", 520.4, 520],
    ["sidebar", 900, 520],
    ["preview", 199, 200],
    ["details", 721, 720],
  ];
  it.each(clamps)("%s %d clamps to %d", (region, width, expected) => expect(clampWidth(region, width)).toBe(expected));

  it("drags the sidebar with the pointer and the side panes against it", () => {
    expect(draggedWidth("sidebar", 260, -500)).toBe(180);
    expect(draggedWidth("sidebar", 260, 40.6)).toBe(301);
    expect(draggedWidth("preview", 320, -40)).toBe(360);
    expect(draggedWidth("details", 300, 200)).toBe(200);
  });

  const keys: [Parameters<typeof keyedWidth>[0], number, string, boolean, number | null][] = [
    ["sidebar", 260, "ArrowRight", false, 276],
    ["sidebar", 260, "ArrowLeft", true, 212],
    ["preview", 320, "ArrowLeft", false, 336],
    ["preview", 320, "ArrowRight", true, 272],
    ["sidebar", 260, "End", false, 520],
    ["details", 300, "Home", false, 200],
    ["sidebar", 510, "ArrowRight", true, 520],
    ["sidebar", 260, "Enter", false, null],
  ];
  it.each(keys)("%s at %d: %s (shift %s) gives %s", (region, width, key, shift, expected) => expect(keyedWidth(region, width, key, shift)).toBe(expected));

  it("lays side panes over the content below 1100 px", () => {
    expect([panesOverlay(1000, true), panesOverlay(1099, true), panesOverlay(1100, true), panesOverlay(1000, false)]).toEqual([true, true, false, false]);
  });
});

describe("sidebar sections", () => {
  it.each([
    [
      ["trash", "favorites"],
      ["trash", "favorites", "quick", "locations", "tags", "smartFolders", "bookmarks"],
    ],
    [undefined, ["favorites", "quick", "locations", "tags", "smartFolders", "trash", "bookmarks"]],
    [[], ["favorites", "quick", "locations", "tags", "smartFolders", "trash", "bookmarks"]],
    [
      ["bookmarks", "quick"],
      ["bookmarks", "quick", "favorites", "locations", "tags", "smartFolders", "trash"],
    ],
    [
      ["tags", "bogus", "tags", "quick"],
      ["tags", "quick", "favorites", "locations", "smartFolders", "trash", "bookmarks"],
    ],
  ])("order from %j", (setting, expected) => expect(sectionOrder(setting)).toEqual(expected));

  it("reads what it wrote and takes a broken value as empty", () => {
    const store = new Map<string, string>();
    const storage = { getItem: (key: string) => store.get(key) ?? null, setItem: (key: string, value: string) => void store.set(key, value) };
    writeCollapsed(storage, { tags: true, trash: false });
    expect(readCollapsed(storage)).toEqual({ tags: true, trash: false });
    store.set(COLLAPSED_STORAGE_KEY, "{not json");
    expect(readCollapsed(storage)).toEqual({});
    store.set(COLLAPSED_STORAGE_KEY, JSON.stringify({ tags: "yes", nope: true, quick: true }));
    expect(readCollapsed(storage)).toEqual({ quick: true });
    expect(() =>
      writeCollapsed(
        {
          setItem: () => {
            throw new Error("full");
          },
        },
        { tags: true },
      ),
    ).not.toThrow();
  });
});

describe("status summary", () => {
  const ten = [
    file("a", { size: 1024 }),
    file("b", { size: 2048 }),
    ...Array.from({ length: 7 }, (_, i) => file(`f${i}`, { size: 5 })),
    file("dir", { kind: "folder" }),
  ];
  const base: SummaryInput = {
    provider: "local",
    loading: false,
    failed: false,
    visible: ten,
    selection: [],
    folderSizes: {},
    driveCount: 2,
    cloudCount: 1,
    networkCount: 3,
  };
  const cases: { title: string; input: Partial<SummaryInput>; text: string; unknown?: string }[] = [
    { title: "no tab", input: { provider: null }, text: "No folder open" },
    { title: "failed", input: { failed: true }, text: "Could not open this folder" },
    { title: "loading with nothing yet", input: { loading: true, visible: [] }, text: "Loading…" },
    { title: "items only", input: {}, text: "10 items" },
    { title: "two files selected", input: { selection: ["/d/a", "/d/b"] }, text: "10 items · 2 selected (3 kB)" },
    { title: "a folder without a size adds nothing", input: { selection: ["/d/dir", "/d/a"] }, text: "10 items · 2 selected (1 kB)" },
    { title: "selection of empty files shows no size", input: { visible: [file("z")], selection: ["/d/z", "/d/gone"] }, text: "1 item · 1 selected" },
    { title: "one folder of unknown size", input: { selection: ["/d/dir"] }, text: "10 items", unknown: "/d/dir" },
    { title: "one folder of known size", input: { selection: ["/d/dir"], folderSizes: { "/d/dir": 2048 } }, text: "10 items · 2 kB" },
    { title: "home", input: { provider: "home", visible: [] }, text: "Home" },
    { title: "this pc", input: { provider: "computer" }, text: "2 drives · 1 cloud folders" },
    { title: "network", input: { provider: "network" }, text: "3 discovered network locations" },
    { title: "trash with a selection", input: { provider: "trash", visible: ten.slice(0, 4), selection: ["/d/a"] }, text: "4 items in Trash · 1 selected" },
    { title: "recents", input: { provider: "recents" }, text: "Recents" },
    { title: "search results count as a folder's", input: { provider: "search", selection: ["/d/a"] }, text: "10 items · 1 selected (1 kB)" },
    { title: "gallery", input: { provider: "gallery" }, text: "10 items" },
  ];
  it.each(cases)("$title", ({ input, text, unknown }) => {
    const summary = statusSummary({ ...base, ...input });
    expect(summary.text).toBe(text);
    expect(summary.sizeUnknownFolder).toBe(unknown);
  });
});
