import { describe, expect, it } from "vitest";
import { cellText, formatDuration, displayName } from "./cells";
import { normalizeColumns, defaultColumns, reflowColumns, shownColumns } from "./columns";
import type { ListingEntry } from "./entry";
import { iconsGeometry, tilesGeometry } from "./geometry";
import { firstLetter, groupEntries } from "./grouping";
import { tabTitle, type Location } from "./locations";
import { baseName, parentPath, pathsEqual } from "./paths";
import { isEntryVisible, sortEntries } from "./sortEntries";
import { testEntry } from "./testEntry";
import { defaultViewPrefs, mergeViewPrefs, nextSort, zoomPrefs } from "./viewPrefs";

let ids = 0;
function entry(name: string, fields: Partial<ListingEntry> = {}): ListingEntry {
  ids += 1;
  return testEntry(name, { id: `/d/${name}#${ids}`, ...fields });
}

const names = (list: ListingEntry[]) => list.map((item) => item.name);

describe("sortEntries", () => {
  const cases: { title: string; entries: ListingEntry[]; key: Parameters<typeof sortEntries>[1]; dir: "asc" | "desc"; folders: boolean; expected: string[] }[] =
    [
      { title: "natural numbers", entries: [entry("a10"), entry("a9"), entry("a1")], key: "name", dir: "asc", folders: true, expected: ["a1", "a9", "a10"] },
      {
        title: "case and accents only break ties",
        entries: [entry("report"), entry("Report"), entry("apple"), entry("résumé"), entry("resume")],
        key: "name",
        dir: "asc",
        folders: true,
        expected: ["apple", "report", "Report", "resume", "résumé"],
      },
      {
        title: "folders first whatever the direction, missing times last",
        entries: [entry("b", { modifiedMs: 1 }), entry("none"), entry("F", { kind: "folder", modifiedMs: 0 }), entry("c", { modifiedMs: 5 })],
        key: "modified",
        dir: "desc",
        folders: true,
        expected: ["F", "c", "b", "none"],
      },
      {
        title: "without folders first a folder sorts by its key",
        entries: [entry("z", { size: 10 }), entry("F", { kind: "folder" }), entry("y", { size: 20 })],
        key: "size",
        dir: "asc",
        folders: false,
        expected: ["z", "y", "F"],
      },
      {
        title: "dimensions parse both separators; unparsable last",
        entries: [entry("big", { dimensions: "100 x 100" }), entry("odd", { dimensions: "wide" }), entry("small", { dimensions: "10×10" })],
        key: "dimensions",
        dir: "desc",
        folders: true,
        expected: ["big", "small", "odd"],
      },
      {
        title: "empty tags are missing",
        entries: [entry("t0", { tags: [] }), entry("t2", { tags: ["work"] }), entry("t1", { tags: ["red"] })],
        key: "tags",
        dir: "asc",
        folders: true,
        expected: ["t1", "t2", "t0"],
      },
      {
        title: "kind falls back to the extension",
        entries: [entry("x.txt", { extension: "txt" }), entry("y.bin", { kindLabel: "Binary" }), entry("z.md", { extension: "md" })],
        key: "kind",
        dir: "asc",
        folders: true,
        expected: ["y.bin", "z.md", "x.txt"],
      },
    ];
  for (const c of cases) {
    it(c.title, () => expect(names(sortEntries(c.entries, c.key, c.dir, c.folders))).toEqual(c.expected));
  }

  it("never calls two entries equal unless their ids are", () => {
    const a = entry("same", { id: "/d/a" });
    const b = entry("same", { id: "/d/b" });
    expect(sortEntries([b, a], "name", "asc", true).map((item) => item.id)).toEqual(["/d/a", "/d/b"]);
    expect(sortEntries([b, a], "name", "desc", true).map((item) => item.id)).toEqual(["/d/a", "/d/b"]);
  });
});

describe("isEntryVisible", () => {
  const hidden = entry("h", { hidden: true });
  const system = entry("s", { isSystem: true });
  const cases: [ListingEntry, boolean, boolean, string, boolean][] = [
    [hidden, false, false, "linux", false],
    [hidden, true, false, "linux", true],
    [system, false, false, "linux", true],
    [system, true, false, "windows", false],
    [system, false, true, "windows", false],
    [system, true, true, "windows", true],
  ];
  it.each(cases)("%#", (item, showHidden, showProtected, platform, expected) =>
    expect(isEntryVisible(item, showHidden, showProtected, platform)).toBe(expected),
  );
});

describe("groupEntries", () => {
  const now = new Date(2024, 5, 15, 12).getTime();
  const day = 86400000;
  it("buckets days in fixed order and leaves empty ones out", () => {
    const groups = groupEntries(
      [entry("old", { modifiedMs: now - 90 * day }), entry("none"), entry("soon", { modifiedMs: now + day }), entry("y", { modifiedMs: now - day })],
      "modified",
      now,
    );
    expect(groups.map((group) => [group.id, names(group.entries)])).toEqual([
      ["modified:today", ["soon"]],
      ["modified:yesterday", ["y"]],
      ["modified:earlier", ["old"]],
      ["modified:unknown", ["none"]],
    ]);
  });
  it("puts folders into Unknown after every size group", () => {
    const groups = groupEntries([entry("F", { kind: "folder" }), entry("zero", { size: 0 }), entry("huge", { size: 2 ** 31 })], "size", now);
    expect(groups.map((group) => group.label)).toEqual(["Empty", "Huge (1 GB+)", "Unknown"]);
  });
  it("lists an entry under each of its tags, untagged last", () => {
    const groups = groupEntries([entry("both", { tags: ["work", "red"] }), entry("plain")], "tags", now);
    expect(groups.map((group) => [group.label, names(group.entries)])).toEqual([
      ["red", ["both"]],
      ["work", ["both"]],
      ["Untagged", ["plain"]],
    ]);
  });
  it.each([
    ["Éclair", "E"],
    ["_notes", "#"],
    ["  zeta", "Z"],
    ["", "#"],
    ["9lives", "#"],
  ])("first letter of %j is %s", (name, letter) => expect(firstLetter(name)).toBe(letter));
  it("orders letter groups with # last and one group without a key", () => {
    expect(groupEntries([entry("_x"), entry("b"), entry("a")], "firstLetter", now).map((group) => group.label)).toEqual(["A", "B", "#"]);
    expect(groupEntries([entry("a")], "none", now).map((group) => group.id)).toEqual(["all"]);
    expect(groupEntries([], "none", now)).toEqual([]);
  });
});

describe("view preferences", () => {
  const base = defaultViewPrefs(null);
  it("takes only valid fields and clamps numbers", () => {
    const merged = mergeViewPrefs(base, {
      viewMode: "mosaic",
      sortDir: "sideways",
      columnWidth: 9999,
      galleryZoom: 0.1,
      stacks: "yes",
      sortKey: "size",
      columnWidths: { "/a": 50, "/b": "x" },
    });
    expect([merged.viewMode, merged.sortDir, merged.columnWidth, merged.galleryZoom, merged.stacks, merged.sortKey]).toEqual([
      "details",
      "asc",
      640,
      0.5,
      false,
      "size",
    ]);
    expect(merged.columnWidths).toEqual({ "/a": 120 });
    expect(mergeViewPrefs(base, "nonsense")).toEqual(base);
  });
  it("normalises a stored column list", () => {
    const columns = normalizeColumns([{ id: "name", visible: false, width: 10 }, { id: "bogus" }, { id: "size", width: 2000 }, { id: "size", width: 80 }]);
    const rest = defaultColumns()
      .map((column) => column.id)
      .filter((id) => id !== "name" && id !== "size");
    expect(columns.map((column) => column.id)).toEqual(["name", "size", ...rest]);
    expect(columns[0]).toEqual({ id: "name", width: 160, visible: true });
    expect(columns[1]).toEqual({ id: "size", width: 900, visible: true });
    expect(normalizeColumns("x")).toEqual(defaultColumns());
  });
  it("toggles the sort direction only on the current ascending key", () => {
    const asc = { sortKey: "name" as const, sortDir: "asc" as const };
    expect(nextSort(asc, "name")).toEqual({ sortKey: "name", sortDir: "desc" });
    expect(nextSort(nextSort(asc, "name"), "name")).toEqual(asc);
    expect(nextSort({ sortKey: "name", sortDir: "desc" }, "size")).toEqual({ sortKey: "size", sortDir: "asc" });
  });
  it.each([
    [{ viewMode: "icons", iconSize: "xlarge", galleryZoom: 1 }, "in", { iconSize: "xlarge" }],
    [{ viewMode: "icons", iconSize: "small", galleryZoom: 1 }, "out", { iconSize: "small" }],
    [{ viewMode: "details", iconSize: "large", galleryZoom: 1 }, "reset", { iconSize: "medium" }],
    [{ viewMode: "gallery", iconSize: "medium", galleryZoom: 3.5 }, "in", { galleryZoom: 4 }],
    [{ viewMode: "gallery", iconSize: "medium", galleryZoom: 1 }, "out", { galleryZoom: 0.8 }],
  ] as const)("zoom %#", (prefs, direction, expected) => expect(zoomPrefs(prefs, direction)).toEqual(expected));
});

describe("view geometry", () => {
  it.each([
    [{ iconSize: "medium", textSize: "medium", gridSpacing: "normal", labelPosition: "bottom", showItemInfo: false }, 900, [88, 107, 8, 119]],
    [{ iconSize: "large", textSize: "large", gridSpacing: "wide", labelPosition: "bottom", showItemInfo: true }, 900, [136, 200, 5, 224]],
    [{ iconSize: "small", textSize: "small", gridSpacing: "compact", labelPosition: "right", showItemInfo: false }, 420, [200, 52, 2, 56]],
  ] as const)("icons %#", (prefs, width, [cellWidth, cellHeight, columns, rowPitch]) =>
    expect(iconsGeometry(prefs, width)).toMatchObject({ cellWidth, cellHeight, columns, rowPitch }),
  );
  it.each([
    [500, 1, 476],
    [1100, 4, 260],
    [100, 1, 160],
  ])("tiles at %i px: %i columns of %i px", (width, columns, tileWidth) => expect(tilesGeometry(width)).toMatchObject({ columns, tileWidth }));
});

describe("cells and titles", () => {
  it.each([
    [65000, "1:05"],
    [3600000, "1:00:00"],
    [-5, "0:00"],
    [undefined, "—"],
  ])("duration %s", (ms, text) => expect(formatDuration(ms)).toBe(text));
  it.each([
    ["a file's packed size", entry("a.txt", { size: 30, compressedSize: 10, compressionRatio: 33 }), "10 bytes", "33%"],
    ["an empty file's", entry("e.txt", { size: 0, compressedSize: 0 }), "0 bytes", "—"],
    ["nothing for a folder", entry("docs", { kind: "folder", compressedSize: 0 }), "—", "—"],
    ["nothing when unknown", entry("b.txt", { size: 5 }), "—", "—"],
  ])("the archive columns show %s", (_, item, compressed, ratio) => {
    const context = { relativeDates: false, calculateAllSizes: false, folderSizes: {}, showExtensions: true, nowMs: 0 };
    expect([cellText(item, "compressedSize", context), cellText(item, "ratio", context)]).toEqual([compressed, ratio]);
  });
  it("hides a known extension only when asked", () => {
    expect(displayName(entry("photo.JPG", { extension: "jpg" }), false)).toBe("photo");
    expect(displayName(entry("photo.JPG", { extension: "jpg" }), true)).toBe("photo.JPG");
    expect(displayName(entry("x.y", { kind: "folder" }), false)).toBe("x.y");
  });
  const titles: [Location, string][] = [
    [{ provider: "home", path: "", display: "" }, "Home"],
    [{ provider: "local", path: "/srv/a", display: "/srv/a" }, "a"],
    [{ provider: "local", path: "/home/me/Work/", display: "/home/me/Work/" }, "Work"],
    [{ provider: "local", path: "/", display: "/" }, "/"],
    [{ provider: "local", path: "C:", display: "C:" }, "C:\\"],
    [{ provider: "local", path: "", display: "Somewhere" }, "Somewhere"],
    [{ provider: "local", path: "x", display: "smb://server/share/docs/" }, "docs"],
    [{ provider: "search", path: JSON.stringify({ q: "cats" }), display: "cats" }, "cats"],
    [{ provider: "search", path: "", display: "" }, "Search"],
    [{ provider: "tag", path: "*", display: "" }, "Tags"],
    [{ provider: "computer", path: "", display: "" }, "This PC"],
    [{ provider: "archive", path: "/a/b.zip", display: "" }, "b.zip"],
  ];
  it.each(titles)("title of %j", (location, title) => expect(tabTitle(location)).toBe(title));
  it.each([
    ["C:\\Users\\bob", "windows", "C:\\Users"],
    ["C:\\Users", "windows", "C:\\"],
    ["C:", "windows", ""],
    ["/home/bob/", "linux", "/home"],
    ["/home", "linux", "/"],
    ["/", "linux", ""],
  ])("parent of %s (%s)", (path, platform, parent) => expect(parentPath(path, platform)).toBe(parent));
  it("compares paths by platform and names bare drives", () => {
    expect(pathsEqual("C:\\Data", "c:\\data", "windows")).toBe(true);
    expect(pathsEqual("/Data", "/data", "linux")).toBe(false);
    expect(baseName("C:")).toBe("C:\\");
    expect(baseName("/srv/x/")).toBe("x");
  });
});

describe("reflowColumns", () => {
  const shown = shownColumns(defaultColumns());
  const stored = Object.fromEntries(shown.map((column) => [column.id, column.width]));
  const total = (layout: ReturnType<typeof reflowColumns>) =>
    layout.name + shown.reduce((sum, column) => sum + (column.id === "name" ? 0 : layout.widths[column.id]), 0);

  it.each([
    // Room to spare goes to the name column.
    [1000, { name: 580, modified: 170, kind: 150, size: 100 }],
    // Short of room, the name column gives way first.
    [600, { name: 180, modified: 170, kind: 150, size: 100 }],
    // Then the others shrink in proportion toward their minimums.
    [520, { name: 160, modified: 146, kind: 126, size: 88 }],
    // Below the sum of the minimums, the view scrolls sideways.
    [400, { name: 160, modified: 110, kind: 90, size: 70 }],
  ])("lays the default columns out in %d px", (available, expected) => {
    const layout = reflowColumns(shown, stored, available);
    expect({ name: layout.name, modified: layout.widths.modified, kind: layout.widths.kind, size: layout.widths.size }).toEqual(expected);
    expect(total(layout)).toBeLessThanOrEqual(Math.max(available, 430));
  });
});
