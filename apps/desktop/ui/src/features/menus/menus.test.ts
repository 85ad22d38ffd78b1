import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { enabledFor, featureActionsIn, orderIn, registerFeature, runFeatureAction } from "../../actions/features";
import type { BrowserTab } from "../../model/tab";
import { useUiStore } from "../../stores/uiStore";
import { batchRenameFeature } from "../batch-rename";
import { copyMoveFeature } from "../copy-move";
import { folderAppearanceFeature } from "../folder-appearance";
import { powerToolsFeature } from "../power-tools";
import type { ListingEntry } from "../../model/entry";
import type { ActionId } from "../../actions/registry";
import { availability, type AvailabilityContext } from "./availability";
import { backgroundMenu, itemMenu, type MenuEntry, type MenuFacts } from "./menuEntries";
import { formatPath, formatPaths, relativePath, type PathFormat } from "./pathFormats";

function context(patch: Partial<AvailabilityContext> = {}): AvailabilityContext {
  return {
    hasSelection: true,
    selectionCount: 1,
    contextTargetKind: "file",
    provider: "local",
    readOnly: false,
    clipboardHasFiles: true,
    isFavorite: false,
    viewMode: "details",
    locationPath: "/home/u",
    historyIndex: 1,
    historyLength: 3,
    quickLookEnabled: true,
    ...patch,
  };
}

const READ_ONLY = { enabled: false, visible: true, reason: "browser.reason.readOnlyProvider" };
const ON = { enabled: true, visible: true };
const OFF = { enabled: false, visible: true };
const HIDDEN = { enabled: false, visible: false };
const none = { hasSelection: false, selectionCount: 0, contextTargetKind: null };
const two = { selectionCount: 2 };
const trash = { provider: "trash", readOnly: true };

describe("availability", () => {
  it.each<[string, Partial<AvailabilityContext>, object]>([
    ["open", {}, ON],
    ["openInNewWindow", none, OFF],
    ["rename", {}, ON],
    ["rename", two, OFF],
    ["rename", trash, READ_ONLY],
    ["rename", { readOnly: true }, READ_ONLY],
    ["properties", none, ON],
    ["properties", { ...none, provider: "search", locationPath: "" }, OFF],
    ["properties", trash, READ_ONLY],
    ["properties", { provider: "home" }, READ_ONLY],
    ["newFolder", { provider: "search" }, READ_ONLY],
    ["duplicate", none, OFF],
    ["makeAlias", { provider: "archive", readOnly: true }, READ_ONLY],
    ["showOriginal", {}, ON],
    ["showOriginal", { contextTargetKind: "folder" }, OFF],
    ["showOriginal", { provider: "archive" }, ON],
    ["showOriginal", trash, HIDDEN],
    ["compress", { provider: "gallery" }, ON],
    ["compress", { provider: "archive" }, READ_ONLY],
    ["extract", {}, HIDDEN],
    ["extract", { contextTargetKind: "archive" }, ON],
    ["extract", { provider: "archive" }, ON],
    ["tag", trash, READ_ONLY],
    ["tag", { provider: "archive" }, ON],
    ["moveToTrash", {}, ON],
    ["permanentDelete", { provider: "tag", readOnly: true }, READ_ONLY],
    ["restoreFromTrash", trash, ON],
    ["deleteFromTrash", {}, HIDDEN],
    ["emptyTrash", { ...trash, trashCount: 0 }, OFF],
    ["emptyTrash", { ...trash, trashCount: 3 }, ON],
    ["undo", { canUndo: true }, ON],
    ["redo", {}, OFF],
    ["cut", trash, READ_ONLY],
    ["copy", trash, OFF],
    ["copy", { provider: "archive", readOnly: true }, ON],
    ["paste", { clipboardHasFiles: false }, OFF],
    ["pasteShortcut", { provider: "search" }, READ_ONLY],
    ["copyPath", { ...none, locationPath: "" }, OFF],
    ["copyName", { provider: "archive" }, READ_ONLY],
    ["copyFolderPath", { provider: "search" }, OFF],
    ["selectAll", { provider: "recents" }, ON],
    ["selectAll", trash, OFF],
    ["selectNone", none, OFF],
    ["batchRename", none, OFF],
    ["batchRename", {}, ON],
    ["invertSelection", { provider: "computer" }, OFF],
    ["refresh", { provider: "home", locationPath: "" }, OFF],
    ["refresh", { provider: "computer", locationPath: "" }, ON],
    ["quickLook", trash, OFF],
    ["quickLook", { quickLookEnabled: false }, { enabled: false, visible: true, reason: "preview.quickLook.disabledReason" }],
    ["rotateLeft", {}, ON],
    ["rotateRight", { contextTargetKind: "folder" }, OFF],
    ["saveRotatedCopy", { provider: "recents" }, READ_ONLY],
    ["pinFavorite", {}, ON],
    ["pinFavorite", { isFavorite: true }, HIDDEN],
    ["pinFavorite", { contextTargetKind: null }, OFF],
    ["unpinFavorite", {}, HIDDEN],
    ["unpinFavorite", { isFavorite: true }, ON],
    ["goBack", { historyIndex: 0 }, OFF],
    ["goForward", { historyIndex: 2 }, OFF],
    ["goForward", {}, ON],
    ["goUp", { provider: "archive" }, ON],
    ["editPath", { provider: "search" }, OFF],
    // While renaming only the navigation entries keep their rules.
    ["copy", { inRename: true }, OFF],
    ["refresh", { inRename: true }, ON],
    ["goBack", { inRename: true, historyIndex: 0 }, OFF],
  ])("%s with %o", (action, patch, result) => {
    expect(availability(action, context(patch))).toEqual(result);
  });
});

describe("Copy Path As", () => {
  const win = (format: PathFormat, path: string, base = "C:\\a\\x") => formatPath(format, { path, name: path.split(/[\\/]/).pop() ?? "" }, base, "windows");
  const posix = (format: PathFormat, path: string, base = "/home/u") => formatPath(format, { path, name: path.split("/").pop() ?? "" }, base, "posix");

  it.each<[string, string | null]>([
    ["relative", "..\\b\\c.txt"],
    ["parent", "C:\\a\\b"],
    ["unix", "C:/a/b/c.txt"],
    ["quotedUnix", '"C:/a/b/c.txt"'],
    ["fileUrl", "file:///C:/a/b/c.txt"],
    ["markdown", "[c.txt](C:/a/b/c.txt)"],
  ])("Windows %s of C:\\a\\b\\c.txt in C:\\a\\x", (format, text) => expect(win(format as PathFormat, "C:\\a\\b\\c.txt")).toBe(text));

  it("has no relative path across drives, compares Windows roots and parts without case, and has no parent at a root", () => {
    expect(win("relative", "D:\\y.txt")).toBeNull();
    expect(win("relative", "c:\\A\\X\\z.txt")).toBe("z.txt");
    expect(win("relative", "C:\\a\\x")).toBe(".");
    expect(relativePath("\\\\srv\\share\\d\\f", "//SRV/share/e", "windows")).toBe("..\\d\\f");
    expect(win("parent", "C:\\")).toBeNull();
  });

  it.each<[PathFormat, string, string | null]>([
    ["absolute", "/home/u/a.txt", "/home/u/a.txt"],
    ["relative", "/home/u/docs/a.txt", "docs/a.txt"],
    ["relative", "/etc/hosts", "../../etc/hosts"],
    ["relative", "/", "../.."],
    ["parent", "/home/u/a.txt", "/home/u"],
    ["parent", "/a", "/"],
    ["parent", "/", null],
    ["quoted", '/tmp/say "hi".txt', '"/tmp/say \\"hi\\".txt"'],
    ["unix", "/tmp/a b", "/tmp/a b"],
    ["fileUrl", "/tmp/a b#1?.txt", "file:///tmp/a%20b%231%3F.txt"],
    ["fileUrl", "/", "file:///"],
    ["markdown", "/tmp/a b.md", "[a b.md](/tmp/a%20b.md)"],
  ])("host %s of %j", (format, path, text) => expect(posix(format, path)).toBe(text));

  it("joins the targets' lines, and gives nothing when one target has no value", () => {
    const targets = [
      { path: "C:\\a\\b.txt", name: "b.txt" },
      { path: "C:\\a\\c.txt", name: "c.txt" },
    ];
    expect(formatPaths("absolute", targets, "C:\\a", "windows")).toBe("C:\\a\\b.txt\nC:\\a\\c.txt");
    expect(formatPaths("relative", [...targets, { path: "D:\\y.txt", name: "y.txt" }], "C:\\a", "windows")).toBeNull();
  });
});

function entry(name: string, kind: ListingEntry["kind"] = "file"): ListingEntry {
  return {
    id: `/home/u/${name}`,
    location: { provider: "local", path: `/home/u/${name}`, display: name },
    name,
    kind,
    hidden: false,
    readOnly: false,
    isSystem: false,
    isSymlink: false,
  };
}

function facts(patch: Partial<MenuFacts> = {}, registered: ActionId[] = []): MenuFacts {
  const clicked = entry("notes.txt");
  return {
    context: context(),
    targets: [clicked],
    clicked,
    listed: [clicked],
    templates: [],
    folder: "/home/u",
    dialect: "posix",
    preset: "windows",
    has: (id) => registered.includes(id),
    shellVerbs: false,
    features: [],
    run: {
      registered: vi.fn(),
      open: vi.fn(),
      openInNewTab: vi.fn(),
      openInNewWindow: vi.fn(),
      showInFolder: vi.fn(),
      copyText: vi.fn(),
      copyPaths: vi.fn(),
      copyFolderStructure: vi.fn(),
      toggleFavorite: vi.fn(),
      refresh: vi.fn(),
      selectAll: vi.fn(),
      invertSelection: vi.fn(),
      selectNone: vi.fn(),
      rotate: vi.fn(),
      revealPath: vi.fn(),
      extract: vi.fn(),
      compress: vi.fn(),
      createFromTemplate: vi.fn(),
      newShortcut: vi.fn(),
    },
    ...patch,
  };
}

/** The menu as lines: "—" for separators, "# " for headings, "> " for submenus, "(off)" and shortcuts. */
function lines(entries: MenuEntry[]): string[] {
  return entries.map((item) => {
    if (item.type === "separator") return "—";
    if (item.type === "heading") return `# ${item.label}`;
    if (item.type === "shellVerbs") return "[shell verbs]";
    if (item.type === "customActions") return "> Actions";
    if (item.type === "cloudActions") return "> Cloud provider actions";
    if (item.type === "share") return "> Share";
    if (item.type === "openWith") return `> Open With ${item.path}`;
    if (item.type === "openIn") return `> Open in Terminal ${item.terminalPath}, Editor ${item.editorPaths.join(" ")}`;
    if (item.type === "tags") return ["> Tags", !item.enabled && "(off)", item.reason && `"${item.reason}"`].filter(Boolean).join(" ");
    if (item.type === "submenu") return `> ${item.label}${item.enabled ? "" : " (off)"}`;
    return [item.label, item.shortcut && `[${item.shortcut}]`, !item.enabled && "(off)", item.reason && `"${item.reason}"`].filter(Boolean).join(" ");
  });
}

describe("the menus", () => {
  it("list a file's entries in order with the preset's shortcuts, leaving out parts not there", () => {
    expect(lines(itemMenu(facts()))).toEqual([
      "# notes.txt",
      "Open [Enter]",
      "> Open With /home/u/notes.txt",
      "> Open in Terminal /home/u/notes.txt, Editor /home/u/notes.txt",
      "> Share",
      "—",
      "Copy Name",
      "Copy Path [Ctrl+Shift+C]",
      "> Copy Path As",
      'Copy Folder Structure (off) "Select a single folder to copy its structure."',
      "Pin to Favorites",
      "—",
      "> Quick Actions",
      "> Actions",
      "> Tags",
      "> Compress",
      "> New",
    ]);
    const all: ActionId[] = ["quickLook", "cut", "copy", "paste", "rename", "duplicate", "properties", "moveToTrash", "permanentDelete"];
    const batchRename = { id: "tool.batchRename", label: "phase14.batch.open", order: 10, enabled: true, shortcut: "Ctrl+Shift+F2", run: vi.fn() };
    expect(lines(itemMenu(facts({ preset: "macos-style", shellVerbs: true, features: [batchRename] }, all)))).toEqual([
      "# notes.txt",
      "Open [Ctrl+Down]",
      "Quick Look [Space]",
      "> Open With /home/u/notes.txt",
      "> Open in Terminal /home/u/notes.txt, Editor /home/u/notes.txt",
      "> Share",
      "—",
      "Cut [Ctrl+X]",
      "Copy [Ctrl+C]",
      "Paste [Ctrl+V]",
      "Copy Name",
      "Copy Path [Ctrl+Shift+C]",
      "> Copy Path As",
      'Copy Folder Structure (off) "Select a single folder to copy its structure."',
      "Pin to Favorites",
      "—",
      "Rename [Enter]",
      "Duplicate [Ctrl+D]",
      "Batch rename… [Ctrl+Shift+F2]",
      "> Quick Actions",
      "> Actions",
      "Properties / Get Info [Ctrl+I]",
      "> Tags",
      "> Compress",
      "> New",
      "—",
      "Move to Trash [Ctrl+Delete]",
      "Delete Permanently [Ctrl+Alt+Delete]",
      "—",
      "[shell verbs]",
    ]);
  });

  it("puts the cloud provider actions right after Properties for an item in a cloud root", () => {
    const shown = lines(itemMenu(facts({ cloud: true }, ["properties"])));
    const at = shown.findIndex((line) => line.startsWith("Properties / Get Info"));
    expect(at).toBeGreaterThan(0);
    expect(shown[at + 1]).toBe("> Cloud provider actions");
    expect(lines(itemMenu(facts({}, ["properties"])))).not.toContain("> Cloud provider actions");
  });

  it.each([
    ["tag", {}, "> Tags"],
    ["search", {}, "> Tags"],
    ["trash", { readOnly: true }, '> Tags (off) "This location is read-only."'],
    ["archive", { readOnly: true }, '> Tags (off) "This location is read-only."'],
  ])("offers the Tags submenu after the cloud actions in a %s tab", (provider, patch, shown) => {
    const menu = lines(itemMenu(facts({ cloud: true, context: context({ provider, ...patch }) }, ["properties"])));
    expect(menu[menu.indexOf("> Cloud provider actions") + 1]).toBe(shown);
  });

  it("offers a folder's tab entry, pastes into the clicked folder, and disables with the reason in the Trash", () => {
    const folder = entry("photos", "folder");
    const onFolder = facts({ clicked: folder, targets: [folder], context: context({ contextTargetKind: "folder" }) }, ["paste"]);
    const menu = itemMenu(onFolder);
    expect(lines(menu)).toContain("Open in New Tab");
    const paste = menu.find((item) => item.type === "item" && item.id === "paste");
    if (paste?.type === "item") paste.run();
    expect(onFolder.run.registered).toHaveBeenCalledWith("paste", ["/home/u/photos"], "/home/u/photos");

    const inTrash = itemMenu(facts({ context: context({ provider: "trash", readOnly: true }) }, ["rename", "cut", "copy"]));
    expect(lines(inTrash)).toEqual(
      expect.arrayContaining(['Rename [F2] (off) "This location is read-only."', 'Cut [Ctrl+X] (off) "This location is read-only."', "Copy [Ctrl+C] (off)"]),
    );
  });

  it("lists the background menu with its fixed hints and copies the folder's path forms", () => {
    const background = facts({ clicked: null, targets: [], context: context({ ...none }) }, ["paste", "pasteShortcut", "newFolder"]);
    expect(lines(backgroundMenu(background))).toEqual([
      "# Folder",
      "Refresh [F5]",
      "> Open in Terminal /home/u, Editor /home/u",
      "—",
      "> New",
      "> Compress",
      "—",
      "Paste [Ctrl+V]",
      "Paste Shortcut [Ctrl+Shift+V]",
      "Copy Folder Path",
      "> Copy Folder Path As",
      "Copy Folder Structure",
      "—",
      "Select All [Ctrl+A]",
      "Invert Selection [Ctrl+Shift+I]",
      "Select None (off)",
    ]);
    const pathAs = backgroundMenu(background).find((item) => item.type === "submenu" && item.id === "copyFolderPathAs");
    expect(pathAs?.type === "submenu" && lines(pathAs.entries)).toEqual(["Absolute Path", "Quoted Path", "Copy as Unix Path", "Quoted Unix Path", "File URL"]);
    const url = pathAs?.type === "submenu" ? pathAs.entries[4] : undefined;
    if (url?.type === "item") url.run();
    expect(background.run.copyText).toHaveBeenCalledWith("file:///home/u");
  });
});

describe("the program and structure entries", () => {
  const folder = entry("photos", "folder");
  const structure = (menu: MenuEntry[]) => lines(menu).find((line) => line.startsWith("Copy Folder Structure"));
  const off = 'Copy Folder Structure (off) "Select a single folder to copy its structure."';

  it.each<[string, Partial<MenuFacts>, string]>([
    ["one folder", { clicked: folder, targets: [folder] }, "Copy Folder Structure"],
    ["one folder found by a search", { clicked: folder, targets: [folder], context: context({ provider: "search" }) }, "Copy Folder Structure"],
    ["one file", {}, off],
    ["two folders", { clicked: folder, targets: [folder, entry("music", "folder")], context: context(two) }, off],
    ["a folder in the Trash", { clicked: folder, targets: [folder], context: context(trash) }, off],
    ["a folder in an archive", { clicked: folder, targets: [folder], context: context({ provider: "archive", readOnly: true }) }, off],
  ])("Copy Folder Structure with %s", (_, patch, shown) => expect(structure(itemMenu(facts(patch)))).toBe(shown));

  it("copies the structure of the clicked folder, or of the tab's folder from the background", () => {
    const onFolder = facts({ clicked: folder, targets: [folder] });
    const item = itemMenu(onFolder).find((candidate) => candidate.type === "item" && candidate.id === "copyFolderStructure");
    if (item?.type === "item") item.run();
    const background = facts({ clicked: null, targets: [], context: context(none) });
    const fromBackground = backgroundMenu(background).find((candidate) => candidate.type === "item" && candidate.id === "copyFolderStructure");
    if (fromBackground?.type === "item") fromBackground.run();
    expect(onFolder.run.copyFolderStructure).toHaveBeenCalledWith("/home/u/photos");
    expect(background.run.copyFolderStructure).toHaveBeenCalledWith("/home/u");
    const elsewhere = facts({ clicked: null, targets: [], folder: "", context: context({ ...none, provider: "search", locationPath: "" }) });
    expect(lines(backgroundMenu(elsewhere)).filter((line) => /Structure|Terminal/.test(line))).toEqual([]);
  });

  it("offers Open With for files only and the terminal and editor for the targets of listing tabs", () => {
    const selected = [entry("a.txt"), entry("b.txt")];
    const programs = (menu: MenuEntry[]) => lines(menu).filter((line) => line.startsWith("> Open"));
    expect(programs(itemMenu(facts({ clicked: selected[1], targets: selected, context: context(two) })))).toEqual([
      "> Open With /home/u/b.txt",
      "> Open in Terminal /home/u/b.txt, Editor /home/u/a.txt /home/u/b.txt",
    ]);
    expect(programs(itemMenu(facts({ clicked: folder, targets: [folder], context: context({ contextTargetKind: "folder" }) })))).toEqual([
      "> Open in Terminal /home/u/photos, Editor /home/u/photos",
    ]);
    expect(programs(itemMenu(facts({ context: context(trash) })))).toEqual(["> Open With /home/u/notes.txt"]);
  });
});

describe("the Quick Actions submenu", () => {
  const TOOLS: ActionId[] = ["quickPdf", "quickConvert", "imageTool", "pdfTool", "mediaTool"];
  const withExtension = (name: string, kind: ListingEntry["kind"] = "file") => ({ ...entry(name, kind), extension: name.split(".").pop() });
  const submenu = (menu: MenuEntry[]) => {
    const found = menu.find((item) => item.type === "submenu" && item.id === "quickActions");
    return found?.type === "submenu" ? found.entries : undefined;
  };
  const run = (entries: MenuEntry[] | undefined, id: string) => {
    const item = entries?.find((candidate) => candidate.type === "item" && candidate.id === id);
    if (item?.type === "item") item.run();
  };

  it("lists the image's rotations, the quick actions, the tools and the background entry in order", () => {
    const photo = withExtension("photo.JPG");
    const entries = submenu(itemMenu(facts({ clicked: photo, targets: [photo] }, TOOLS)));
    expect(entries && lines(entries)).toEqual([
      "Rotate Left",
      "Rotate Right",
      "Save a Copy",
      "—",
      "Create PDF from Images…",
      "Convert Image…",
      "—",
      "Image crop, resize & markup",
      "PDF tools",
      "Audio / video trim & convert",
      "—",
      'Set as Desktop Background (off) "Setting the desktop background is not available from Tervane."',
    ]);
  });

  it("disables the rotations where the place or the selection forbids them", () => {
    const photo = withExtension("photo.png");
    for (const [patch, reason] of [
      [trash, ' "This location is read-only."'],
      [{ provider: "recents" }, ' "This location is read-only."'],
      [two, ""],
    ] as const) {
      const entries = submenu(itemMenu(facts({ clicked: photo, targets: [photo], context: context(patch) }, TOOLS)));
      expect(entries && lines(entries).slice(0, 3)).toEqual([`Rotate Left (off)${reason}`, `Rotate Right (off)${reason}`, `Save a Copy (off)${reason}`]);
    }
    const gif = withExtension("loop.gif");
    expect(lines(submenu(itemMenu(facts({ clicked: gif, targets: [gif] }, TOOLS)))!)[0]).toBe("Create PDF from Images…");
  });

  it("passes the images alone, in the targets' order, and disables the image entries without one", () => {
    const [b, notes, a] = [withExtension("b.JPG"), withExtension("notes.txt"), withExtension("a.png")];
    const mixed = facts({ clicked: notes, targets: [b, notes, a], context: context(two) }, TOOLS);
    const entries = submenu(itemMenu(mixed));
    run(entries, "context-quick-convert");
    run(entries, "context-advanced-media");
    expect(mixed.run.registered).toHaveBeenNthCalledWith(1, "quickConvert", ["/home/u/b.JPG", "/home/u/a.png"]);
    expect(mixed.run.registered).toHaveBeenNthCalledWith(2, "mediaTool", ["/home/u/b.JPG", "/home/u/notes.txt", "/home/u/a.png"]);

    const folder = entry("photos", "folder");
    const noImage = submenu(itemMenu(facts({ clicked: folder, targets: [folder, notes], context: context(two) }, TOOLS)));
    const tip = '(off) "Select at least one image (PNG, JPEG, WebP, BMP, TIFF or GIF)."';
    expect(noImage && lines(noImage).slice(0, 3)).toEqual([`Create PDF from Images… ${tip}`, `Convert Image… ${tip}`, "—"]);
    expect(submenu(itemMenu(facts({ clicked: folder, targets: [folder], context: context({ contextTargetKind: "folder" }) }, TOOLS)))).toBeUndefined();
  });

  it("rotates the clicked image in place or as a copy", () => {
    const photo = withExtension("photo.webp");
    const menu = facts({ clicked: photo, targets: [photo] });
    const entries = submenu(itemMenu(menu));
    run(entries, "context-rotate-left");
    run(entries, "context-rotate-copy");
    expect(vi.mocked(menu.run.rotate).mock.calls).toEqual([
      ["/home/u/photo.webp", "left", "overwrite"],
      ["/home/u/photo.webp", "right", "copy"],
    ]);
  });
});

describe("the archive entries", () => {
  const hex = (text: string) => [...new TextEncoder().encode(text)].map((byte) => byte.toString(16).padStart(2, "0")).join("");
  const inArchive = "/home/u/bundle.zip\u001fdocs";
  const archived = (inner: string): ListingEntry => ({ ...entry(inner.split("/").pop() ?? inner), id: `archive-entry:${hex(inArchive)}|${hex(inner)}` });
  const archiveTab = context({ provider: "archive", readOnly: true, locationPath: inArchive });
  const archiveLines = (menu: MenuEntry[]) => lines(menu).filter((line) => /^(Open Archive|Extract|Show in Folder)/.test(line));
  const submenu = (menu: MenuEntry[], id: string) => {
    const found = menu.find((candidate) => candidate.type === "submenu" && candidate.id === id);
    return found?.type === "submenu" ? found : undefined;
  };
  const choose = (entries: MenuEntry[] | undefined, id: string) => {
    const found = entries?.find((candidate) => candidate.type === "item" && candidate.id === id);
    if (found?.type === "item") found.run();
  };

  it.each<[string, Partial<MenuFacts>, string[]]>([
    [
      "an archive file",
      { clicked: entry("bundle.tar.gz"), targets: [entry("bundle.tar.gz")] },
      ["Open Archive", "Extract All…", "Extract Here", "Extract to bundle/"],
    ],
    [
      "a RAR file in search",
      { clicked: entry("b.RAR"), targets: [entry("b.RAR")], context: context({ provider: "search" }) },
      ["Show in Folder", "Open Archive", "Extract All…", "Extract Here", "Extract to b/"],
    ],
    ["a plain file", {}, []],
    [
      "a folder named like an archive",
      { clicked: entry("x.zip", "folder"), targets: [entry("x.zip", "folder")], context: context({ contextTargetKind: "folder" }) },
      [],
    ],
    ["an archive in the Trash", { clicked: entry("a.zip"), targets: [entry("a.zip")], context: context(trash) }, []],
    [
      "entries of an archive tab",
      { clicked: archived("docs/a.txt"), targets: [archived("docs/a.txt")], context: archiveTab },
      ["Extract Selected…", "Extract All…", "Extract Here", "Extract to bundle/", "Show in Folder"],
    ],
    [
      "an item of an archive tab that is no entry of it",
      { clicked: entry("odd"), targets: [entry("odd")], context: archiveTab },
      ["Extract Selected… (off)", "Extract All…", "Extract Here", "Extract to bundle/", "Show in Folder"],
    ],
  ])("in the item menu of %s", (_, patch, shown) => expect(archiveLines(itemMenu(facts(patch)))).toEqual(shown));

  it("extracts the clicked archive beside it, and from an archive tab the whole archive or the chosen entries", () => {
    const onFile = facts({ clicked: entry("bundle.tar.gz"), targets: [entry("bundle.tar.gz")] });
    const fileMenu = itemMenu(onFile);
    choose(fileMenu, "extractHere");
    choose(fileMenu, "openArchive");
    expect(onFile.run.extract).toHaveBeenCalledWith("here", {
      archivePath: "/home/u/bundle.tar.gz\u001f",
      archiveName: "bundle.tar.gz",
      entries: [],
      parentFolder: "/home/u",
    });
    expect(onFile.run.open).toHaveBeenCalledWith(onFile.clicked);

    const inTab = facts({ clicked: archived("docs/a.txt"), targets: [archived("docs/a.txt"), archived("docs/b")], context: archiveTab });
    const tabMenu = itemMenu(inTab);
    choose(tabMenu, "extractSelected");
    choose(tabMenu, "extractToFolder");
    choose(tabMenu, "showArchiveInFolder");
    const whole = { archivePath: "/home/u/bundle.zip\u001f", archiveName: "bundle.zip", entries: [], parentFolder: "/home/u" };
    expect(vi.mocked(inTab.run.extract).mock.calls).toEqual([
      ["dialog", { ...whole, archivePath: inArchive, entries: ["docs/a.txt", "docs/b"] }],
      ["folder", whole],
    ]);
    expect(inTab.run.revealPath).toHaveBeenCalledWith("/home/u/bundle.zip");

    const background = facts({ clicked: null, targets: [], context: { ...archiveTab, ...none } });
    const shown = lines(backgroundMenu(background));
    expect(shown.slice(0, 8)).toEqual(["# Folder", "Refresh [F5]", "—", "Extract All…", "Extract Here", "Extract to bundle/", "Show in Folder", "—"]);
    expect(shown).not.toContain("> Compress");
  });

  const EMPTY = "Folders without files cannot be compressed.";
  it.each<[string, MenuFacts["compressScan"], string[]]>([
    ["while the scan runs", undefined, ["Compress… (off)", "—", "Compress to ZIP (off)", "Compress to 7z (off)", "Compress to TAR.GZ (off)"]],
    ["with files", { scan: { files: 2, folders: 1, bytes: 9 } }, ["Compress…", "—", "Compress to ZIP", "Compress to 7z", "Compress to TAR.GZ"]],
    [
      "with no file",
      { scan: { files: 0, folders: 0, bytes: 0 } },
      [`Compress… (off) "${EMPTY}"`, "—", `Compress to ZIP (off) "${EMPTY}"`, `Compress to 7z (off) "${EMPTY}"`, `Compress to TAR.GZ (off) "${EMPTY}"`],
    ],
    [
      "after a failed scan",
      { error: "Gone." },
      ['Compress… (off) "Gone."', "—", 'Compress to ZIP (off) "Gone."', 'Compress to 7z (off) "Gone."', 'Compress to TAR.GZ (off) "Gone."'],
    ],
  ])("offers the Compress entries %s", (_, compressScan, shown) => {
    const compress = submenu(itemMenu(facts({ compressScan })), "compress");
    expect(compress && lines(compress.entries)).toEqual(shown);
  });

  it.each<[string, Partial<MenuFacts>, string | null]>([
    ["a local item", {}, "> Compress"],
    ["a search result", { context: context({ provider: "search" }) }, "> Compress"],
    ["nothing selected", { context: context(none) }, "> Compress (off)"],
    ["a Trash item", { context: context(trash) }, null],
    ["an archive entry", { context: archiveTab }, null],
  ])("offers the Compress submenu for %s", (_, patch, shown) => {
    const line = lines(itemMenu(facts(patch))).find((text) => text.startsWith("> Compress"));
    expect(line ?? null).toBe(shown);
  });

  it("compresses the targets in the tab's folder, a found item beside it, and a folder's visible entries from the background", () => {
    const notes = entry("notes.txt");
    const local = facts({ compressScan: { scan: { files: 1, folders: 0, bytes: 1 } } });
    choose(submenu(itemMenu(local), "compress")?.entries, "compress-7z");
    expect(local.run.compress).toHaveBeenCalledWith("7z", { sources: ["/home/u/notes.txt"], directory: "/home/u", name: "notes" });

    const found = { ...notes, id: "/srv/data/notes.txt" };
    const folder = entry("photos", "folder");
    const search = facts({
      clicked: found,
      targets: [found, folder],
      folder: "",
      context: context({ provider: "search", ...two }),
      compressScan: { scan: { files: 3, folders: 1, bytes: 1 } },
    });
    choose(submenu(itemMenu(search), "compress")?.entries, "compressDialog");
    expect(search.run.compress).toHaveBeenCalledWith("dialog", { sources: ["/srv/data/notes.txt", "/home/u/photos"], directory: "/srv/data", name: "Archive" });

    const hidden = { ...entry(".cache", "folder"), hidden: true };
    const background = facts({
      clicked: null,
      targets: [],
      listed: [folder, hidden, notes],
      context: context(none),
      compressScan: { scan: { files: 3, folders: 1, bytes: 1 } },
    });
    choose(submenu(backgroundMenu(background), "compress")?.entries, "compress-zip");
    expect(background.run.compress).toHaveBeenCalledWith("zip", { sources: ["/home/u/photos", "/home/u/notes.txt"], directory: "/home/u", name: "Archive" });
  });
});

describe("the tool, copy-to and New entries", () => {
  const folder = entry("photos", "folder");
  const tools = (menu: MenuEntry[]) => lines(menu).filter((line) => /Batch rename|Folder color|Copy to|Move to|Power tools/.test(line));
  const submenu = (menu: MenuEntry[], id: string) => {
    const found = menu.find((item) => item.type === "submenu" && item.id === id);
    return found?.type === "submenu" ? found.entries : [];
  };
  const templates = [
    { id: "windows:Report.docx", label: "Report.docx" },
    { id: "windows:Sheet.xlsx", label: "Sheet.xlsx" },
  ];
  let removals: (() => void)[] = [];
  beforeEach(() => (removals = [batchRenameFeature, folderAppearanceFeature, copyMoveFeature, powerToolsFeature].map(registerFeature)));
  afterEach(() => {
    removals.forEach((remove) => remove());
    useUiStore.setState({ copyMoveTo: null, folderAppearancePaths: null });
  });

  /** The item menu of the targets, with the installed features' entries as the window gives them. */
  function toolMenu(targets: ListingEntry[], selection = targets.map((target) => target.id)): MenuEntry[] {
    const tab = { entries: targets, selection, location: { provider: "local", path: "/home/u", display: "u" } } as unknown as BrowserTab;
    const features = featureActionsIn("item", tab).map((action) => ({
      id: action.id,
      label: action.label,
      order: orderIn(action, "item"),
      enabled: enabledFor(action, tab),
      run: () => runFeatureAction(action, tab),
    }));
    return itemMenu(
      facts({ clicked: targets[0], targets, features, context: context({ selectionCount: selection.length, hasSelection: selection.length > 0 }) }),
    );
  }

  it.each<[string, ListingEntry[], string[]]>([
    ["a folder", [folder], ["Batch rename…", "Folder color & icon", "Copy to…", "Move to…", "Power tools…"]],
    ["a file", [entry("notes.txt")], ["Batch rename…", "Copy to…", "Move to…", "Power tools…"]],
    ["a file and a folder", [entry("notes.txt"), folder], ["Batch rename…", "Folder color & icon", "Copy to…", "Move to…", "Power tools…"]],
  ])("offers the tools for %s in order, Folder color & icon only with a folder among the targets", (_, targets, shown) => {
    expect(tools(toolMenu(targets))).toEqual(shown);
  });

  it("runs Copy to and Move to on the targets and Folder color & icon on the folders among them", async () => {
    const targets = [entry("notes.txt"), folder];
    const run = async (id: string) => {
      const item = toolMenu(targets).find((candidate) => candidate.type === "item" && candidate.id === id);
      if (item?.type === "item") item.run();
      await Promise.resolve();
    };
    await run("tool.moveTo");
    expect(useUiStore.getState().copyMoveTo).toEqual({ paths: ["/home/u/notes.txt", "/home/u/photos"], mode: "move" });
    await run("tool.copyTo");
    expect(useUiStore.getState().copyMoveTo?.mode).toBe("copy");
    await run("tool.folderAppearance");
    expect(useUiStore.getState().folderAppearancePaths).toEqual(["/home/u/photos"]);
  });

  it("offers Copy to and Move to in the palette only with a selection", () => {
    const tab = (selection: string[]) => ({ entries: [folder], selection, location: { provider: "local", path: "/home/u" } }) as unknown as BrowserTab;
    const offered = (shown: BrowserTab) =>
      featureActionsIn("palette", shown)
        .filter((action) => enabledFor(action, shown))
        .map((action) => action.id)
        .filter((id) => /folderAppearance|copyTo|moveTo/.test(id));
    expect(offered(tab([folder.id]))).toEqual(["tool.folderAppearance", "tool.copyTo", "tool.moveTo"]);
    expect(offered(tab([]))).toEqual([]);
  });

  it("lists the New submenu with the templates under their heading, then Shortcut / Alias", () => {
    const background = facts({ clicked: null, targets: [], templates, context: context(none) }, ["newFolder", "newTextDocument"]);
    const entries = submenu(backgroundMenu(background), "new");
    expect(lines(entries)).toEqual(["Folder", "Text Document", "—", "# Templates", "Report.docx", "Sheet.xlsx", "—", "Shortcut / Alias"]);
    for (const label of ["Sheet.xlsx", "Shortcut / Alias"]) {
      const item = entries.find((candidate) => candidate.type === "item" && candidate.label === label);
      if (item?.type === "item") item.run();
    }
    expect(background.run.createFromTemplate).toHaveBeenCalledWith("windows:Sheet.xlsx");
    expect(background.run.newShortcut).toHaveBeenCalledTimes(1);
    // The item menu holds the same submenu.
    expect(lines(submenu(itemMenu(facts({ templates }, ["newFolder", "newTextDocument"])), "new"))).toEqual(lines(entries));
  });

  it.each([
    ["without templates in a local folder", { provider: "local" }, [], ["Folder", "Text Document", "—", "Shortcut / Alias"]],
    [
      "in a search",
      { provider: "search" },
      templates,
      ["Folder (off)", "Text Document (off)", "—", "# Templates", "Report.docx (off)", "Sheet.xlsx (off)", "—", "Shortcut / Alias (off)"],
    ],
    ["in a read-only folder", { readOnly: true }, [], ["Folder (off)", "Text Document (off)", "—", "Shortcut / Alias (off)"]],
  ])("disables every New entry outside a writable local folder: %s", (_, patch, listed, shown) => {
    const menu = backgroundMenu(
      facts({ clicked: null, targets: [], templates: listed, context: context({ ...none, ...patch }) }, ["newFolder", "newTextDocument"]),
    );
    expect(lines(submenu(menu, "new"))).toEqual(shown);
  });
});
