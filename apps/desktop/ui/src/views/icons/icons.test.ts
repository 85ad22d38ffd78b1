import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { translate } from "../../i18n/translate";
import type { ListingEntry } from "../../model/entry";
import { itemBadges } from "../../model/itemBadges";
import { itemCategory, shellIconRequestSize, thumbnailCapable, thumbnailRequestSize, pixelFactor } from "../../model/itemCategory";
import { localLocation } from "../../model/locations";
import { createIconCache, thumbnailKey, type ShellOverlay } from "./iconCache";

const entry = (name: string, fields: Partial<ListingEntry> = {}): ListingEntry => ({
  id: `/a/${name}`,
  location: localLocation(`/a/${name}`),
  name,
  kind: "file",
  hidden: false,
  readOnly: false,
  isSystem: false,
  isSymlink: false,
  ...fields,
});

describe("item categories", () => {
  test.each<[string, Partial<ListingEntry>, string]>([
    ["archive.tar.gz", {}, "archive"],
    ["README", {}, "file"],
    [".profile", {}, "file"],
    ["name.", {}, "file"],
    ["Photos", { kind: "folder" }, "folder"],
    ["backup.zip", { kind: "archive" }, "archive"],
    ["Disk", { kind: "drive" }, "drive"],
    ["share", { kind: "share" }, "network"],
    ["link.png", { kind: "symlink" }, "shortcut"],
    ["setup.EXE", {}, "executable"],
    ["tool.AppImage", {}, "executable"],
    ["photo.JPG", {}, "image"],
    ["clip.webm", {}, "video"],
    ["song.flac", {}, "audio"],
    ["report.pdf", {}, "pdf"],
    ["notes.md", {}, "document"],
    ["sheet.numbers", {}, "spreadsheet"],
    ["deck.key", {}, "presentation"],
    ["main.rs", {}, "code"],
    ["app.desktop", {}, "shortcut"],
    ["web.url", {}, "shortcut"],
    ["data.bin", {}, "file"],
    ["x", { extension: "..PNG" }, "image"],
  ])("%s", (name, fields, category) => {
    expect(itemCategory(entry(name, fields))).toBe(category);
  });

  test("thumbnail-capable items", () => {
    expect(["a.png", "b.mp4", "c.docx", "d.pdf"].map((name) => thumbnailCapable(entry(name)))).toEqual([true, true, true, true]);
    expect(thumbnailCapable(entry("f", { kind: "folder" }))).toBe(true);
    expect(thumbnailCapable(entry("song.mp3"))).toBe(false);
  });

  test.each<[number, number, number, number]>([
    [96, 1.5, 384, 144],
    [48, 2, 192, 96],
    [48, 1, 96, 48],
    [64, 1, 96, 64],
    [16, 1, 96, 16],
    [128, 1, 192, 128],
    [200, 2, 384, 256],
    [8, 1, 96, 16],
  ])("a %i px icon at factor %f asks for %i px thumbnails and a %i px shell icon", (display, factor, thumbnail, shell) => {
    expect(thumbnailRequestSize(display, factor)).toBe(thumbnail);
    expect(shellIconRequestSize(display, factor)).toBe(shell);
  });

  test("the pixel factor stays within 1..2", () => {
    expect([0.5, 1.5, 3, Number.NaN].map(pixelFactor)).toEqual([1, 1.5, 2, 1]);
  });
});

describe("badges", () => {
  test("an online-only file shows its cloud badge instead of the cloud overlays; a kept one the success badge", () => {
    const status = { path: "/d/a.txt", cloud: true, onlineOnly: true, alwaysKeep: false, availability: "online-only", attributes: [], detail: "On the server" };
    const overlays = [
      { kind: "cloud", label: "In the cloud" },
      { kind: "shared", label: "Shared" },
    ];
    const online = itemBadges(entry("a.txt"), { cut: false, overlays, translate, cloud: status });
    expect(online.map((badge) => [badge.id, badge.tone, badge.tooltip])).toEqual([
      ["onlineOnly", "accent", "On the server"],
      ["overlay-0", "neutral", undefined],
    ]);
    const kept = itemBadges(entry("a.txt"), { cut: false, overlays, translate, cloud: { ...status, onlineOnly: false, alwaysKeep: true } });
    expect(kept.map((badge) => [badge.id, badge.tone])).toEqual([
      ["alwaysKeep", "success"],
      ["overlay-0", "neutral"],
      ["overlay-1", "neutral"],
    ]);
  });
  const labels = (item: ListingEntry, cut = false, overlays: ShellOverlay[] = []) => itemBadges(item, { cut, overlays, translate }).map((badge) => badge.label);
  test.each<[string, ListingEntry, boolean, ShellOverlay[], string[]]>([
    ["none", entry("a.txt"), false, [], []],
    [
      "all in order",
      entry("a.txt", { kind: "symlink", isSymlink: true, readOnly: true }),
      true,
      [{ kind: "shared", label: "Shared" }],
      ["Cut", "Symbolic link", "Read-only", "Shared"],
    ],
    ["a desktop entry", entry("app.desktop", { link: { kind: "desktop" } }), false, [], ["Link"]],
    [
      "a broken link",
      entry("old", { kind: "symlink", isSymlink: true, link: { kind: "symlink", broken: true, detail: "gone" } }),
      false,
      [],
      ["Broken shortcut / link"],
    ],
    [
      "a looping link",
      entry("loop", { kind: "symlink", isSymlink: true, link: { kind: "symlink", loopDetected: true } }),
      false,
      [],
      ["Broken shortcut / link"],
    ],
    ["a shortcut file", entry("web.url"), false, [], ["Shortcut / link"]],
    ["a cloud placeholder", entry("c.txt", { kind: "cloud-placeholder" }), false, [{ kind: "cloud", label: "In the cloud" }], ["Cloud-only item"]],
    [
      "overlays that repeat a badge are left out, at most three",
      entry("l.lnk", { readOnly: true }),
      false,
      ["shortcut", "readonly", "shared", "offline", "sync", "7"].map((kind) => ({ kind, label: kind })),
      ["Shortcut / link", "Read-only", "shared", "offline", "sync"],
    ],
  ])("%s", (_, item, cut, overlays, expected) => {
    expect(labels(item, cut, overlays)).toEqual(expected);
  });
});

describe("the icon cache", () => {
  function harness() {
    const calls = { icons: [] as [string[], number][], thumbnails: [] as string[][], overlays: [] as string[][] };
    const failing = { thumbnails: false, overlays: true };
    const cache = createIconCache({
      getNativeIcons: async (paths, size) => {
        calls.icons.push([paths, size]);
        return Object.fromEntries(paths.map((path) => [path, `data:icon/${size}${path}`]));
      },
      getThumbnails: async (requests) => {
        calls.thumbnails.push(requests.map((request) => request.requestId));
        if (failing.thumbnails) throw new Error("no thumbnails");
        return Object.fromEntries(requests.map((request) => [request.requestId, `data:thumb/${request.path}`]));
      },
      getIconOverlays: async (paths) => {
        calls.overlays.push(paths);
        if (failing.overlays) throw new Error("unknown command");
        return {};
      },
      setTimer: (run, ms) => setTimeout(run, ms),
    });
    return { cache, calls, failing };
  }
  const thumb = (index: number) => {
    const key = thumbnailKey(`/p/${index}.png`, 96, 5, 10);
    return [key, { requestId: key, path: `/p/${index}.png`, size: 96 }] as const;
  };

  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  test("200 thumbnails go in batches of 80, one in flight, and are never asked again while cached", async () => {
    const { cache, calls } = harness();
    for (let index = 0; index < 200; index += 1) cache.request("thumbnails", ...thumb(index));
    await vi.advanceTimersByTimeAsync(11);
    expect(calls.thumbnails).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    await vi.advanceTimersByTimeAsync(40);
    expect(calls.thumbnails.map((batch) => batch.length)).toEqual([80, 80, 40]);
    for (let index = 0; index < 200; index += 1) cache.request("thumbnails", ...thumb(index));
    await vi.advanceTimersByTimeAsync(40);
    expect(calls.thumbnails).toHaveLength(3);
    expect(cache.get("thumbnails", thumb(3)[0])).toBe("data:thumb//p/3.png");
  });

  test("a failed batch is stored as null and not asked again", async () => {
    const { cache, calls, failing } = harness();
    failing.thumbnails = true;
    cache.request("thumbnails", ...thumb(1));
    await vi.advanceTimersByTimeAsync(20);
    expect(cache.has("thumbnails", thumb(1)[0])).toBe(true);
    expect(cache.get("thumbnails", thumb(1)[0])).toBeNull();
    cache.request("thumbnails", ...thumb(1));
    await vi.advanceTimersByTimeAsync(20);
    expect(calls.thumbnails).toHaveLength(1);
  });

  test("icons go in one call per size; 1200 overlay paths in batches of 500, a missing command stores empty lists", async () => {
    const { cache, calls } = harness();
    for (const size of [16, 48, 16]) for (const path of ["/a", "/b"]) cache.request("icons", `${size}|${path}`, { path, size });
    for (let index = 0; index < 1200; index += 1) cache.request("overlays", `/o/${index}`, `/o/${index}`);
    await vi.advanceTimersByTimeAsync(60);
    expect(calls.icons).toEqual([
      [["/a", "/b"], 16],
      [["/a", "/b"], 48],
    ]);
    expect(calls.overlays.map((batch) => batch.length)).toEqual([500, 500, 200]);
    expect(cache.get("overlays", "/o/7")).toEqual([]);
    expect(cache.get("icons", "48|/b")).toBe("data:icon/48/b");
  });

  test("a key withdrawn before dispatch is not sent", async () => {
    const { cache, calls } = harness();
    cache.request("thumbnails", ...thumb(1));
    cache.request("thumbnails", ...thumb(2));
    cache.withdraw("thumbnails", thumb(1)[0]);
    await vi.advanceTimersByTimeAsync(20);
    expect(calls.thumbnails).toEqual([[thumb(2)[0]]]);
  });

  test("the thumbnails map keeps its newest 2000 keys", async () => {
    const { cache } = harness();
    for (let index = 0; index < 2100; index += 1) cache.request("thumbnails", ...thumb(index));
    await vi.advanceTimersByTimeAsync(12 * 40);
    expect(cache.has("thumbnails", thumb(99)[0])).toBe(false);
    expect(cache.has("thumbnails", thumb(100)[0])).toBe(true);
    expect(cache.has("thumbnails", thumb(2099)[0])).toBe(true);
  });
});
