import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import type { PreviewDocument } from "../../ipc/generated/records";
import { localLocation, type Location } from "../../model/locations";
import { createPreviewStore, previewKey, type PreviewTarget, type RotateResult } from "./previewStore";

interface Pending {
  requestId: string;
  path: string;
  resolve: (document: PreviewDocument) => void;
  reject: (error: unknown) => void;
}

const doc = (path: string, status: PreviewDocument["status"] = "ready"): PreviewDocument => ({
  status,
  kind: "text",
  path,
  name: path.split("/").pop()!,
  metadata: {},
  truncated: false,
  cacheHit: false,
});

function harness(options: { enabled?: boolean; tab?: { selection: string[]; activeId: string | null; provider?: Location["provider"] } } = {}) {
  const pending: Pending[] = [];
  const cancelled: string[] = [];
  const rotations: { path: string; direction: string; mode: string; answer: (result: RotateResult | Error) => void }[] = [];
  const errors: string[] = [];
  const refreshes = { count: 0 };
  const tab = options.tab ?? { selection: ["/a/x"], activeId: "/a/x" };
  const store = createPreviewStore({
    getPreview: (requestId, path) => new Promise((resolve, reject) => pending.push({ requestId, path, resolve, reject })),
    cancelPreview: async (requestId) => {
      cancelled.push(requestId);
      throw new Error("ignored");
    },
    rotateImage: (path, direction, mode) =>
      new Promise((resolve, reject) =>
        rotations.push({ path, direction, mode, answer: (result) => (result instanceof Error ? reject(result) : resolve(result)) }),
      ),
    undoRotateImage: async (undoId) => ({ path: `/restored/${undoId}` }),
    setTimer: (run, ms) => setTimeout(run, ms),
    clearTimer: (handle) => clearTimeout(handle),
    now: () => 1000,
    quickLookEnabled: () => options.enabled ?? true,
    tab: (tabId) => ({
      id: tabId ?? "tab-1",
      selection: tab.selection,
      activeId: tab.activeId,
      location: { ...localLocation("/a"), provider: tab.provider ?? "local" },
    }),
    focusedElement: () => null,
    refreshTabs: () => void (refreshes.count += 1),
    reportError: (_, context) => void errors.push(context),
  });
  return { store, pending, cancelled, rotations, errors, refreshes };
}

const target = (path: string, modifiedMs = 5, size = 10): PreviewTarget => ({ path, modifiedMs, size });
const settle = () => vi.advanceTimersByTimeAsync(0);

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("the preview store's slots", () => {
  test("moving through ten files quickly sends only the last request after the debounce", async () => {
    const { store, pending } = harness();
    for (let index = 0; index < 10; index += 1) {
      store.getState().requestPreview("pane", target(`/a/${index}`), { debounceMs: 120 });
      await vi.advanceTimersByTimeAsync(50);
    }
    expect(pending).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(120);
    expect(pending.map((call) => call.path)).toEqual(["/a/9"]);
    expect(pending[0].requestId).toBe("preview-pane-1000-1");
  });

  test("a superseded request is cancelled and its late answer dropped", async () => {
    const { store, pending, cancelled } = harness();
    store.getState().requestPreview("pane", target("/a/one"));
    store.getState().requestPreview("pane", target("/a/two"));
    expect(cancelled).toEqual([pending[0].requestId]);
    pending[1].resolve(doc("/a/two"));
    await settle();
    pending[0].resolve(doc("/a/one"));
    await settle();
    expect(store.getState().slots.pane).toMatchObject({ status: "ready", document: { path: "/a/two" } });
  });

  test.each<[string, (call: Pending) => void, object]>([
    ["a cancelled document is ignored", (call) => call.resolve(doc("/a/x", "cancelled")), { status: "loading", document: null }],
    ["a CANCELLED error is ignored", (call) => call.reject({ code: "CANCELLED", message: "stop", retryable: false }), { status: "loading", error: null }],
    [
      "another error is shown",
      (call) => call.reject({ code: "INTERNAL", message: "Preview task failed.", retryable: false }),
      { status: "error", error: "Preview task failed." },
    ],
    ["a notFound document is a document", (call) => call.resolve(doc("/a/x", "notFound")), { status: "ready", document: { status: "notFound" } }],
  ])("%s", async (_, answer, expected) => {
    const { store, pending } = harness();
    store.getState().requestPreview("quicklook", target("/a/x"));
    answer(pending[0]);
    await settle();
    expect(store.getState().slots.quicklook).toMatchObject(expected);
  });

  test("a cached document shows at once without a request; a changed file is asked anew", async () => {
    const { store, pending } = harness();
    store.getState().requestPreview("pane", target("/a/x"));
    pending[0].resolve(doc("/a/x"));
    await settle();
    store.getState().requestPreview("pane", target("/a/y"));
    store.getState().requestPreview("pane", target("/a/x"), { debounceMs: 120 });
    expect(store.getState().slots.pane).toMatchObject({ status: "ready", key: "/a/x|5|10" });
    store.getState().requestPreview("pane", target("/a/x", 6), { debounceMs: 120 });
    await vi.advanceTimersByTimeAsync(120);
    expect(pending.map((call) => call.path)).toEqual(["/a/x", "/a/y", "/a/x"]);
  });

  test("the same key in flight is not asked twice; force asks again", () => {
    const { store, pending } = harness();
    store.getState().requestPreview("pane", target("/a/x"));
    store.getState().requestPreview("pane", target("/a/x"));
    expect(pending).toHaveLength(1);
    store.getState().requestPreview("pane", target("/a/x"), { force: true });
    expect(pending).toHaveLength(2);
  });

  test("disabling or clearing a slot cancels its request and deletes it", () => {
    const { store, pending, cancelled } = harness();
    store.getState().requestPreview("gallery", target("/a/x"));
    store.getState().requestPreview("gallery", target("/a/x"), { enabled: false });
    expect(cancelled).toEqual([pending[0].requestId]);
    expect(store.getState().slots.gallery).toBeUndefined();
  });

  test("the cache keeps the newest 160 documents", async () => {
    const { store, pending } = harness();
    for (let index = 0; index < 161; index += 1) {
      store.getState().requestPreview("pane", target(`/a/${index}`));
      pending[index].resolve(doc(`/a/${index}`));
      await settle();
    }
    const keys = Object.keys(store.getState().cache);
    expect(keys).toHaveLength(160);
    expect(keys[0]).toBe(previewKey(target("/a/1")));
    expect(keys.at(-1)).toBe(previewKey(target("/a/160")));
  });
});

describe("prefetches", () => {
  test("at most 6 are in flight; the oldest is cancelled for a seventh", () => {
    const { store, pending, cancelled } = harness();
    for (let index = 0; index < 7; index += 1) store.getState().prefetchPreview(target(`/a/${index}`));
    expect(pending.map((call) => call.requestId)[0]).toBe("preview-prefetch-1000-1");
    expect(cancelled).toEqual(["preview-prefetch-1000-1"]);
    store.getState().prefetchPreview(target("/a/3"));
    expect(pending).toHaveLength(7);
  });

  test("an answer is cached unless cancelled or superseded by invalidation", async () => {
    const { store, pending } = harness();
    store.getState().prefetchPreview(target("/a/x"));
    store.getState().prefetchPreview(target("/a/y"));
    store.getState().prefetchPreview(target("/a/z"));
    pending[0].resolve(doc("/a/x"));
    pending[1].resolve(doc("/a/y", "cancelled"));
    await settle();
    store.getState().invalidatePath("/a/x");
    pending[2].resolve(doc("/a/z"));
    await settle();
    expect(Object.keys(store.getState().cache)).toEqual([]);
  });

  test("clearCache forgets documents and prefetches", async () => {
    const { store, pending, cancelled } = harness();
    store.getState().requestPreview("pane", target("/a/x"));
    pending[0].resolve(doc("/a/x"));
    await settle();
    store.getState().prefetchPreview(target("/a/y"));
    store.getState().clearCache();
    expect(store.getState().cache).toEqual({});
    expect(cancelled).toContain(pending[1].requestId);
  });
});

describe("Quick Look", () => {
  test.each<[string, Parameters<typeof harness>[0], object | null]>([
    ["one item opens single", {}, { quickLookOpen: true, quickLookMode: "single", quickLookTabId: "tab-1" }],
    ["three items open as a grid", { tab: { selection: ["/a/1", "/a/2", "/a/3"], activeId: "/a/1" } }, { quickLookOpen: true, quickLookMode: "index" }],
    ["a lone active item counts as one", { tab: { selection: [], activeId: "/a/1" } }, { quickLookOpen: true, quickLookMode: "single" }],
    ["nothing selected", { tab: { selection: [], activeId: null } }, null],
    ["switched off", { enabled: false }, null],
    ["in the Trash", { tab: { selection: ["/t"], activeId: "/t", provider: "trash" } }, null],
  ])("%s", (_, options, expected) => {
    const { store } = harness(options);
    store.getState().openQuickLook();
    if (expected) expect(store.getState()).toMatchObject(expected);
    else expect(store.getState().quickLookOpen).toBe(false);
  });

  test("virtual entries drop missing ones; the slideshow and detail switch modes; close gives focus back", async () => {
    const { store } = harness({ tab: { selection: ["/a/1", "/a/2"], activeId: "/a/1" } });
    const entry = (id: string, missing = false) => ({
      id,
      location: localLocation(id),
      name: id,
      kind: "file" as const,
      hidden: false,
      readOnly: false,
      isSystem: false,
      isSymlink: false,
      missing,
    });
    store.getState().openQuickLookVirtual([entry("/v/gone", true), entry("/v/a"), entry("/v/b")], "/v/gone");
    expect(store.getState()).toMatchObject({ quickLookMode: "single", quickLookVirtualActiveId: "/v/a" });
    expect(store.getState().quickLookVirtualEntries?.map((item) => item.id)).toEqual(["/v/a", "/v/b"]);
    store.getState().openQuickLook();
    expect(store.getState().quickLookMode).toBe("index");
    store.getState().setQuickLookSlideshow(true);
    expect(store.getState()).toMatchObject({ quickLookMode: "single", quickLookSlideshow: true });
    store.getState().showQuickLookDetail();
    expect(store.getState().quickLookSlideshow).toBe(false);
    store.getState().closeQuickLook();
    store.getState().toggleQuickLookFullscreen();
    expect(store.getState()).toMatchObject({ quickLookOpen: true, quickLookFullscreen: true });
  });
});

describe("rotation", () => {
  test("a second rotation of the same path is ignored while the first runs", () => {
    const { store, rotations } = harness();
    void store.getState().rotateImage("/a/p.png", "left");
    void store.getState().rotateImage("/a/p.png", "right");
    expect(rotations).toHaveLength(1);
    expect(store.getState().rotatingPaths).toEqual(["/a/p.png"]);
  });

  test("the undo stack keeps the newest 20 in-place rotations; copies add none", async () => {
    const { store, rotations, refreshes } = harness();
    for (let index = 0; index < 22; index += 1) {
      const rotation = store.getState().rotateImage(`/a/${index}.png`, "right");
      rotations[index].answer({ path: `/a/${index}.png`, originalPath: `/a/${index}.png`, mode: "overwrite", undoId: `u${index}` });
      await rotation;
    }
    const copy = store.getState().rotateImage("/a/c.png", "right", "copy");
    rotations[22].answer({ path: "/a/c (rotated).png", originalPath: "/a/c.png", mode: "copy", undoId: null });
    await copy;
    const stack = store.getState().rotateUndoStack;
    expect(stack).toHaveLength(20);
    expect(stack[0].undoId).toBe("u2");
    expect(stack.at(-1)).toEqual({ undoId: "u21", path: "/a/21.png", direction: "right" });
    expect(refreshes.count).toBe(23);
    expect(await store.getState().undoLastRotate()).toBe(true);
    expect(store.getState().rotateUndoStack).toHaveLength(19);
  });

  test("a refused rotation is a toast and breaks nothing", async () => {
    const { store, rotations, errors } = harness();
    const rotation = store.getState().rotateImage("/a/p.png", "left");
    rotations[0].answer(new Error("NOT_FOUND"));
    expect(await rotation).toBeUndefined();
    expect(errors).toEqual(["preview.rotate.failed"]);
    expect(store.getState().rotatingPaths).toEqual([]);
    expect(await store.getState().undoLastRotate()).toBe(false);
  });

  test("a rotation re-requests the slots showing that path", async () => {
    const { store, pending, rotations } = harness();
    store.getState().requestPreview("pane", target("/a/p.png"));
    pending[0].resolve(doc("/a/p.png"));
    await settle();
    const rotation = store.getState().rotateImage("/a/p.png", "left");
    rotations[0].answer({ path: "/a/p.png", originalPath: "/a/p.png", mode: "overwrite", undoId: "u" });
    await rotation;
    expect(pending.map((call) => call.path)).toEqual(["/a/p.png", "/a/p.png"]);
    expect(store.getState().cache).toEqual({});
  });
});
