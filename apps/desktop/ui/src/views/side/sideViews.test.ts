import { describe, expect, it } from "vitest";
import { draggedColumnWidth } from "../../model/columnWidth";
import type { ListingEntry } from "../../model/entry";
import { testEntry } from "../../model/testEntry";
import { parentRowIndex, treeEntries, treeRows, type SideListing } from "../../model/treeRows";
import { COLUMN_STEPS, GALLERY_STEPS, movementTarget, treeSteps, type StepTable } from "../../model/viewKeys";
import { createSideListings } from "../../services/sideListings";
import { isRotatable } from "../../model/imageKinds";
import { galleryFacts } from "../gallery/GalleryView";

const folder = (path: string) => testEntry(path.slice(path.lastIndexOf("/") + 1), { id: path, kind: "folder" });
const file = (path: string, fields: Partial<ListingEntry> = {}) => testEntry(path.slice(path.lastIndexOf("/") + 1), { id: path, ...fields });
const listing = (status: SideListing["status"], entries: ListingEntry[], error: string | null = null): SideListing => ({
  status,
  entries,
  error,
  requestId: null,
});

describe("dragged column width", () => {
  it.each([
    [240, 0, 240],
    [240, 10.4, 250],
    [240, 460, 640],
    [240, -200, 140],
    [200, 0.5, 201],
  ])("%d dragged by %d is %d", (start, movement, width) => expect(draggedColumnWidth(start, movement)).toBe(width));
});

describe("tree rows", () => {
  const top = [folder("/d/a"), folder("/d/b"), file("/d/c.txt")];
  const byName = (entries: ListingEntry[]) => [...entries].sort((x, y) => x.name.localeCompare(y.name));
  const shape = (rows: ReturnType<typeof treeRows>) =>
    rows.map((row) => (row.type === "entry" ? `${row.depth}:${row.entry.name}${row.expanded ? "+" : ""}` : `${row.depth}:<${row.status}>`));
  const cases: [string, string[], [string, SideListing][], string[]][] = [
    ["nothing expanded", [], [], ["0:a", "0:b", "0:c.txt"]],
    ["expanded before any answer", ["/d/a"], [], ["0:a+", "1:<loading>", "0:b", "0:c.txt"]],
    ["children sorted, one level deeper", ["/d/a"], [["/d/a", listing("ready", [file("/d/a/z"), file("/d/a/y")])]], ["0:a+", "1:y", "1:z", "0:b", "0:c.txt"]],
    ["more batches expected", ["/d/a"], [["/d/a", listing("loading", [file("/d/a/y")])]], ["0:a+", "1:y", "1:<loading>", "0:b", "0:c.txt"]],
    ["a failed folder", ["/d/b"], [["/d/b", listing("error", [], "denied")]], ["0:a", "0:b+", "1:<error>", "0:c.txt"]],
    ["an empty folder", ["/d/b"], [["/d/b", listing("ready", [])]], ["0:a", "0:b+", "1:<empty>", "0:c.txt"]],
    [
      "nested expansion",
      ["/d/a", "/d/a/n"],
      [
        ["/d/a", listing("ready", [folder("/d/a/n")])],
        ["/d/a/n", listing("ready", [file("/d/a/n/leaf")])],
      ],
      ["0:a+", "1:n+", "2:leaf", "0:b", "0:c.txt"],
    ],
    ["a file never expands", ["/d/c.txt"], [], ["0:a", "0:b", "0:c.txt"]],
  ];
  it.each(cases)("%s", (_name, expanded, listings, expected) => {
    expect(shape(treeRows(top, new Set(expanded), new Map(listings), byName))).toEqual(expected);
  });

  it("hands selection only the entry rows, and Left finds the parent row", () => {
    const rows = treeRows(top, new Set(["/d/a", "/d/a/n"]), new Map(cases[6][2]), byName);
    expect(treeEntries(rows).map((entry) => entry.id)).toEqual(["/d/a", "/d/a/n", "/d/a/n/leaf", "/d/b", "/d/c.txt"]);
    expect([parentRowIndex(rows, 2), parentRowIndex(rows, 1), parentRowIndex(rows, 3)]).toEqual([1, 0, -1]);
  });
});

describe("movement keys of the columns, tree and gallery views", () => {
  const ids = Array.from({ length: 40 }, (_, index) => `i${index}`);
  const cases: [string, StepTable, string, number, string | undefined][] = [
    ["columns down", COLUMN_STEPS, "ArrowDown", 3, "i4"],
    ["columns page up is ten", COLUMN_STEPS, "PageUp", 15, "i5"],
    ["columns leave Right to the view", COLUMN_STEPS, "ArrowRight", 3, undefined],
    ["tree page is a screen of 26 px rows", treeSteps(260), "PageDown", 0, "i10"],
    ["tree page before layout assumes 480 px", treeSteps(0), "PageDown", 0, "i18"],
    ["tree page is at least one row", treeSteps(10), "PageDown", 0, "i1"],
    ["gallery up goes back one", GALLERY_STEPS, "ArrowUp", 5, "i4"],
    ["gallery right goes on one", GALLERY_STEPS, "ArrowRight", 5, "i6"],
    ["gallery page is five", GALLERY_STEPS, "PageDown", 5, "i10"],
  ];
  it.each(cases)("%s", (_name, steps, key, index, expected) => expect(movementTarget(steps, key, index, ids)).toBe(expected));
});

describe("gallery details", () => {
  it.each([
    ["photo.PNG", true],
    ["scan.tiff", true],
    ["clip.gif", false],
    ["notes.txt", false],
  ])("%s rotatable: %s", (name, expected) => expect(isRotatable(testEntry(name, { extension: name.split(".").pop() }))).toBe(expected));

  it("joins kind, a file's size, dimensions and duration", () => {
    const context = { relativeDates: false, calculateAllSizes: false, folderSizes: {}, showExtensions: true, nowMs: 0 };
    const photo = testEntry("a.png", { kindLabel: "PNG image", size: 2048, dimensions: "640 × 480" });
    expect(galleryFacts(photo, context)).toBe("PNG image · 2 kB · 640 × 480");
    expect(galleryFacts(folder("/d/f"), context).includes("·")).toBe(false);
  });
});

describe("side listings", () => {
  function harness(keepEntriesOnError: boolean) {
    const calls: { requestId: string; path: string; onBatch: (entries: ListingEntry[]) => void; finish: () => void; fail: (error: unknown) => void }[] = [];
    const cancelled: string[] = [];
    let counter = 0;
    const listings = createSideListings({
      list: (requestId, path, onBatch) =>
        new Promise((resolve, reject) => calls.push({ requestId, path, onBatch, finish: () => resolve({ cancelled: false }), fail: reject })),
      cancel: (requestId) => cancelled.push(requestId),
      requestId: () => `cols-1-${++counter}`,
      keepEntriesOnError,
    });
    return { listings, calls, cancelled, at: (path: string) => listings.snapshot().get(path) };
  }
  const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

  it("appends batches, keeps one request per folder and reloads only when forced or failed", async () => {
    const { listings, calls, at } = harness(true);
    listings.load("/d");
    listings.load("/d");
    expect(calls).toHaveLength(1);
    calls[0].onBatch([file("/d/1")]);
    calls[0].onBatch([file("/d/2")]);
    expect(at("/d")).toMatchObject({ status: "loading", requestId: "cols-1-1" });
    calls[0].finish();
    await settle();
    expect(at("/d")?.status).toBe("ready");
    expect(at("/d")?.entries.map((entry) => entry.id)).toEqual(["/d/1", "/d/2"]);
    listings.load("/d");
    expect(calls).toHaveLength(1);
    listings.load("/d", true);
    expect(calls).toHaveLength(2);
    // The previous entries stay shown until the reload's first batch replaces them.
    expect(at("/d")?.entries).toHaveLength(2);
  });

  it("drops a superseded request's batches and answer, and cancels it", async () => {
    const { listings, calls, cancelled, at } = harness(true);
    listings.load("/d");
    listings.load("/d", true);
    expect(cancelled).toEqual(["cols-1-1"]);
    calls[0].onBatch([file("/d/stale")]);
    calls[0].finish();
    calls[1].onBatch([file("/d/fresh")]);
    await settle();
    expect(at("/d")).toMatchObject({ status: "loading", requestId: "cols-1-2" });
    expect(at("/d")?.entries.map((entry) => entry.id)).toEqual(["/d/fresh"]);
  });

  it.each([
    [true, ["/d/old"]],
    [false, []],
  ])("a failed reload keeping entries: %s", async (keep, expected) => {
    const { listings, calls, at } = harness(keep);
    listings.load("/d");
    calls[0].onBatch([file("/d/old")]);
    calls[0].finish();
    await settle();
    listings.load("/d", true);
    calls[1].fail({ code: "ACCESS_DENIED", message: "Access denied" });
    await settle();
    expect(at("/d")).toMatchObject({ status: "error", error: "Access denied", requestId: null });
    expect(at("/d")?.entries.map((entry) => entry.id)).toEqual(expected);
    listings.load("/d");
    expect(calls).toHaveLength(3);
  });

  it("cancels every stream when cleared", () => {
    const { listings, cancelled } = harness(false);
    listings.load("/a");
    listings.load("/b");
    listings.clear();
    expect(cancelled).toEqual(["cols-1-1", "cols-1-2"]);
    expect(listings.snapshot().size).toBe(0);
  });
});
