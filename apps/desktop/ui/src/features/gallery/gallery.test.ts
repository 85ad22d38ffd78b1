import { describe, expect, it } from "vitest";
import type { ListingEntry } from "../../model/entry";
import { isRotatable } from "../../model/imageKinds";
import { testEntry } from "../../model/testEntry";
import { galleryBuckets, galleryColumns, galleryPath, readGalleryPath } from "./galleryModel";

const DAY = 86_400_000;
const NOW = new Date(2026, 5, 15, 12).getTime();
const at = (name: string, modifiedMs?: number): ListingEntry => ({ ...testEntry(name), modifiedMs, createdMs: undefined });

describe("the gallery location", () => {
  it.each([
    [{ sources: [], recentOnly: false }, ""],
    [{ sources: ["/p"], recentOnly: false }, '{"sources":["/p"],"recentOnly":false}'],
    [{ sources: [], recentOnly: true }, '{"recentOnly":true}'],
  ])("writes %j", (filter, path) => {
    expect(galleryPath(filter)).toBe(path);
    expect(readGalleryPath(path)).toEqual(filter);
  });

  it("reads a path that is no JSON as all sources for all time", () => {
    expect(readGalleryPath("{oops")).toEqual({ sources: [], recentOnly: false });
    expect(readGalleryPath('{"sources":"/p","recentOnly":"true"}')).toEqual({ sources: [], recentOnly: false });
  });
});

describe("the timeline", () => {
  it("buckets by days before today, newest first, and shows the undated last", () => {
    const entries = [
      at("undated"),
      at("old", new Date(2024, 2, 3).getTime()),
      at("d30", NOW - 30 * DAY),
      at("d29", NOW - 29 * DAY),
      at("future", NOW + DAY),
      at("d1", NOW - DAY),
      at("d3", NOW - 3 * DAY),
      at("today", NOW - 1000),
    ];
    const buckets = galleryBuckets(entries, NOW);
    expect(buckets.map((bucket) => [bucket.key, bucket.entries.map((entry) => entry.name)])).toEqual([
      ["today", ["future", "today"]],
      ["yesterday", ["d1"]],
      ["week", ["d3"]],
      ["month", ["d29"]],
      ["2026-4", ["d30"]],
      ["2024-2", ["old"]],
      ["unknown", ["undated"]],
    ]);
    expect(buckets[4].labelKey).toBeNull();
  });

  it.each([
    [100, 1],
    [320, 1],
    [500, 2],
    [1920, 10],
  ])("fits %i px to %i columns", (width, columns) => {
    expect(galleryColumns(width)).toBe(columns);
  });

  it.each([
    ["photo.JPG", "file", true],
    ["scan.tiff", "file", true],
    ["anim.gif", "file", false],
    ["clip.mp4", "file", false],
    ["album.png", "folder", false],
  ])("offers rotation for %s (%s): %s", (name, kind, rotatable) => {
    expect(isRotatable({ ...testEntry(name), kind: kind as ListingEntry["kind"] })).toBe(rotatable);
  });
});
