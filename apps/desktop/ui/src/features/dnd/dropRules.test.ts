import { describe, expect, it } from "vitest";
import { dropEffect, dropRefusal, sameVolume, springDelay, springQualifies, type DraggedItem, type DropKind, type DropTarget } from "./dropRules";

const target = (kind: DropKind, path: string | null = null): DropTarget => ({ kind, path, label: null, tabId: null });
const file = (path: string): DraggedItem => ({ path, kind: "file" });
const folder = (path: string): DraggedItem => ({ path, kind: "folder" });

describe("dropEffect", () => {
  it.each([
    // same volume, ctrl, shift, secondary button, effect
    [true, false, false, false, "move"],
    [false, false, false, false, "copy"],
    [false, false, true, false, "move"],
    [true, true, false, false, "copy"],
    [false, true, true, false, "link"],
    [true, true, true, true, "move"],
    [false, true, false, true, "copy"],
  ] as const)("same volume %s, Ctrl %s, Shift %s, secondary %s: %s", (same, ctrl, shift, secondary, effect) => {
    expect(dropEffect(same, { ctrl, shift }, secondary)).toBe(effect);
  });

  it("counts volumes the same only when both keys are known and equal", () => {
    expect(sameVolume("dev:1", "dev:1")).toBe(true);
    expect(sameVolume("dev:1", "dev:2")).toBe(false);
    expect(sameVolume("", "")).toBe(false);
  });
});

describe("dropRefusal", () => {
  const cases: [string, DraggedItem[], string, DropTarget, string, string | null][] = [
    ["nothing dragged", [], "local", target("folder", "/d"), "linux", "drop.noSources"],
    ["a read-only source", [file("/a/x")], "network", target("folder", "/d"), "linux", "browser.reason.readOnlyProvider"],
    ["a read-only source onto the Trash", [file("/a/x")], "network", target("trash"), "linux", null],
    ["search results into a folder", [file("/a/x")], "search", target("folder", "/d"), "linux", null],
    ["into a smart folder", [file("/a/x")], "local", target("smart-folder"), "linux", "drop.smartFolder"],
    ["a file onto Favorites", [folder("/a/f"), file("/a/x")], "local", target("favorites"), "linux", "drop.favoritesFoldersOnly"],
    ["folders onto Favorites", [folder("/a/f")], "local", target("favorites"), "linux", null],
    ["files onto a tab", [file("/a/x")], "local", target("tab"), "linux", "drop.tabNeedsFolder"],
    ["a folder onto a tab", [file("/a/x"), folder("/a/f")], "local", target("tab"), "linux", null],
    ["a folder target without a path", [file("/a/x")], "local", target("pane"), "linux", "drop.invalidTarget"],
    ["a folder onto itself", [folder("/a/f")], "local", target("folder", "/a/f"), "linux", "drop.intoItself"],
    ["a folder into its subfolder", [folder("/a/f")], "local", target("folder", "/a/f/g"), "linux", "drop.intoItself"],
    ["a folder beside a longer name", [folder("/a/f")], "local", target("folder", "/a/fg"), "linux", null],
    ["an item into its own folder", [file("/a/x")], "local", target("current", "/a"), "linux", "drop.alreadyHere"],
    // Linux paths are exact: another case is another folder.
    ["an item into a folder named in another case", [file("/a/x")], "local", target("folder", "/A"), "linux", null],
    ["a folder into itself in another case on Linux", [folder("/a/f")], "local", target("folder", "/a/F/g"), "linux", null],
    ["an item into its own folder in another case on Windows", [file("C:\\a\\x")], "local", target("folder", "c:/A"), "windows", "drop.alreadyHere"],
    ["a folder into itself with the other separator on Windows", [folder("C:\\a\\f")], "local", target("folder", "c:/a/F/g"), "windows", "drop.intoItself"],
    ["an unknown target kind", [file("/a/x")], "local", target("nowhere" as DropKind, "/d"), "linux", "drop.invalidTarget"],
    ["files from another program", [file("/tmp/x")], "local", target("folder", "/d"), "linux", null],
  ];
  it.each(cases)("%s", (_, items, provider, where, platform, expected) => {
    expect(dropRefusal(items, provider, where, platform)).toBe(expected);
  });
});

describe("spring-loading", () => {
  it("opens folder-like targets with a path that are not among the dragged folders", () => {
    expect(springQualifies([file("/a/x")], target("folder", "/a/f"), "linux")).toBe(true);
    expect(springQualifies([file("/a/x")], target("breadcrumb", "/"), "linux")).toBe(true);
    expect(springQualifies([file("/a/x")], target("current", "/a"), "linux")).toBe(false);
    expect(springQualifies([file("/a/x")], target("folder"), "linux")).toBe(false);
    expect(springQualifies([folder("/a/f")], target("folder", "/a/f/g"), "linux")).toBe(false);
  });

  it.each([
    [undefined, 600],
    [0, 600],
    [50, 200],
    [900, 900],
    [5000, 2000],
  ])("a delay setting of %s waits %i ms", (setting, delay) => {
    expect(springDelay(setting)).toBe(delay);
  });
});
