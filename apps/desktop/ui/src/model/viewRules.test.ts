import { describe, expect, it } from "vitest";
import { folderSizeCandidates, FOLDER_SIZE_BATCH } from "../services/folderSizes";
import { stacksGeometry } from "./geometry";
import { testEntry as entry } from "./testEntry";
import { contentLines, itemInfoLine } from "./itemLines";
import { recalledScroll, rememberScroll, scrollKey, forgetTabScroll } from "../services/scrollMemory";
import { buildStacks, fanPlacements } from "./stacks";
import { CONTENT_STEPS, detailsSteps, gridSteps, listSteps, movementTarget, type StepTable } from "./viewKeys";
import { presetPatch } from "./viewPresets";
import { entryRows, gridRows, rowEntries } from "./viewRows";

const ids = Array.from({ length: 23 }, (_, index) => `i${index}`);

describe("movement keys of the views", () => {
  // Icons with 5 columns and 3 rows a screen; list with 6 items a column.
  const cases: [string, StepTable, string, number, string | null | undefined][] = [
    ["icons right", gridSteps(5, 3), "ArrowRight", 2, "i3"],
    ["icons down a row", gridSteps(5, 3), "ArrowDown", 2, "i7"],
    ["icons down on the last row stays at the end", gridSteps(5, 3), "ArrowDown", 21, "i22"],
    ["icons up on the first row stays at the start", gridSteps(5, 3), "ArrowUp", 3, "i0"],
    ["icons page down is columns times rows", gridSteps(5, 3), "PageDown", 1, "i16"],
    ["icons page with no whole row on screen still moves a row", gridSteps(5, 0), "PageDown", 1, "i6"],
    ["content right is the next item", CONTENT_STEPS, "ArrowRight", 4, "i5"],
    ["content page up is ten", CONTENT_STEPS, "PageUp", 15, "i5"],
    ["list right moves a column", listSteps(6), "ArrowRight", 2, "i8"],
    ["list page down moves a column", listSteps(6), "PageDown", 20, "i22"],
    ["details left is not a movement key", detailsSteps(17), "ArrowLeft", 4, undefined],
    ["a letter is not a movement key", gridSteps(5, 3), "a", 4, undefined],
    ["home", listSteps(6), "Home", 9, "i0"],
    ["end", CONTENT_STEPS, "End", 0, "i22"],
    ["down with nothing active starts at the first", gridSteps(5, 3), "ArrowDown", -1, "i4"],
    ["up with nothing active starts from the end", CONTENT_STEPS, "ArrowUp", -1, "i22"],
  ];
  it.each(cases)("%s", (_, steps, key, index, expected) => expect(movementTarget(steps, key, index, ids)).toBe(expected));

  it("answers null for a movement key in an empty view", () => {
    expect(movementTarget(gridSteps(5, 3), "End", -1, [])).toBeNull();
    expect(movementTarget(gridSteps(5, 3), "x", -1, [])).toBeUndefined();
  });
});

describe("item lines", () => {
  it.each([
    ["dimensions first", entry("a.png", { dimensions: "640 × 480", durationMs: 5000, size: 10 }), "640 × 480"],
    ["then the duration", entry("a.mp3", { durationMs: 65000, size: 10 }), "1:05"],
    ["then a folder's tags", entry("f", { kind: "folder", tags: ["red", "work"], size: 0 }), "red, work"],
    ["then the size", entry("a.txt", { size: 2048 }), "2 kB"],
    ["else nothing", entry("f", { kind: "folder" }), ""],
  ])("info line: %s", (_, item, expected) => expect(itemInfoLine(item).replace(/\u00a0/g, " ")).toBe(expected));

  it("content lines: kind, the known facts, the date; a folder's size is left out", () => {
    const lines = contentLines(entry("clip.mp4", { kindLabel: "Video", size: 1024, durationMs: 3600000, modifiedMs: Date.UTC(2024, 0, 2) }));
    expect(lines).toHaveLength(3);
    expect(lines[0]).toBe("Video");
    expect(lines[1].replace(/\u00a0/g, " ")).toBe("1 kB · 1:00:00");
    expect(contentLines(entry("f", { kind: "folder", size: 99 }))).toEqual(["Folder"]);
  });
});

describe("view rows", () => {
  const list = [entry("b", { kind: "folder" }), entry("a"), entry("c"), entry("d")];

  it("cuts each group's run into rows of the column count", () => {
    const rows = gridRows(entryRows(list, "kind", [], 0), 2);
    expect(rows.map((row) => (row.kind === "group" ? `[${row.label} ${row.count}]` : row.entries.map((item) => item.name).join("")))).toEqual([
      "[File 3]",
      "ac",
      "d",
      "[Folder 1]",
      "b",
    ]);
  });

  it("keeps a collapsed group's header only, and its entries out of the display order", () => {
    const rows = entryRows(list, "kind", ["kind:File"], 0);
    expect(rows.filter((row) => row.kind === "group").map((row) => row.kind === "group" && row.collapsed)).toEqual([true, false]);
    expect(rowEntries(rows).map((item) => item.name)).toEqual(["b"]);
  });

  it("draws no headers without grouping", () => {
    expect(gridRows(entryRows(list, "none", [], 0), 3).map((row) => row.kind)).toEqual(["items", "items"]);
  });
});

describe("stacks", () => {
  it("stack by kind when the view is not grouped, and mark all-folder stacks", () => {
    const stacks = buildStacks([entry("x", { kind: "folder" }), entry("y", { kindLabel: "Text" }), entry("z", { kind: "folder" })], "none", 0);
    expect(stacks.map((stack) => [stack.label, stack.entries.length, stack.allFolders])).toEqual([
      ["Folder", 2, true],
      ["Text", 1, false],
    ]);
  });

  it("fans four entries around the middle, stepping up and turning with the offset", () => {
    expect(fanPlacements(4, 48)).toEqual([
      { x: -15, y: -0, rotate: -3.75, size: 34.56 },
      { x: -5, y: -2, rotate: -1.25, size: 34.56 },
      { x: 5, y: -4, rotate: 1.25, size: 34.56 },
      { x: 15, y: -6, rotate: 3.75, size: 34.56 },
    ]);
    expect(fanPlacements(1, 16)[0].size).toBe(32);
  });

  it.each([
    [
      "medium icons, normal spacing",
      { iconSize: "medium", textSize: "medium", gridSpacing: "normal" } as const,
      900,
      { cellWidth: 112, rowPitch: 143, columns: 7 },
    ],
    [
      "extra large icons, wide spacing",
      { iconSize: "xlarge", textSize: "large", gridSpacing: "wide" } as const,
      900,
      { cellWidth: 312, rowPitch: 387, columns: 2 },
    ],
  ])("stack geometry: %s", (_, prefs, width, expected) => expect(stacksGeometry(prefs, width)).toMatchObject(expected));
});

describe("folder size candidates", () => {
  const folders = Array.from({ length: 250 }, (_, index) => entry(`f${index}`, { kind: "folder" }));

  it("takes unmeasured folders not in flight, once each, at most a batch", () => {
    const picked = folderSizeCandidates([entry("file"), ...folders, folders[3]], { "/d/f0": 10 }, new Set(["/d/f1"]));
    expect(picked).toHaveLength(FOLDER_SIZE_BATCH);
    expect(picked.slice(0, 2)).toEqual(["/d/f2", "/d/f3"]);
    expect(new Set(picked).size).toBe(picked.length);
  });

  it("keeps to the ids asked for", () => {
    expect(folderSizeCandidates(folders, {}, new Set(), ["/d/f9", "/d/nope", "/d/f4"])).toEqual(["/d/f4", "/d/f9"]);
  });
});

describe("scroll memory", () => {
  it("keeps a spot per tab, history position, location and view, and forgets a closed tab", () => {
    const tab = { id: "t1", historyIndex: 2, location: { provider: "local", path: "/d" }, viewMode: "icons" };
    rememberScroll(scrollKey(tab), { top: 300, left: 0 });
    expect(recalledScroll(scrollKey(tab))).toEqual({ top: 300, left: 0 });
    expect(recalledScroll(scrollKey({ ...tab, viewMode: "details" }))).toBeUndefined();
    expect(recalledScroll(scrollKey({ ...tab, historyIndex: 1 }))).toBeUndefined();
    forgetTabScroll("t1");
    expect(recalledScroll(scrollKey(tab))).toBeUndefined();
  });
});

describe("view presets", () => {
  it("carry their eight view fields and nothing else", () => {
    const patch = presetPatch({
      id: "vp-1",
      name: "Photos",
      viewMode: "icons",
      iconSize: "large",
      textSize: "small",
      gridSpacing: "wide",
      sortKey: "modified",
      sortDir: "desc",
      groupBy: "modified",
      stacks: true,
    });
    expect(Object.keys(patch)).toEqual(["viewMode", "iconSize", "textSize", "gridSpacing", "sortKey", "sortDir", "groupBy", "stacks"]);
  });
});
