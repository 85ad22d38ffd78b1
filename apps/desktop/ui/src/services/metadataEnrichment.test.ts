import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { MockHost } from "../bridge/mockHost";
import type { ListingEntry } from "../model/entry";
import { localLocation } from "../model/locations";
import { useBrowserStore } from "../stores/browserStore";
import { useSettingsStore } from "../stores/settingsStore";
import { folderHost } from "../stores/testFolders";
import { ENRICH_FILE_LIMIT } from "./metadataEnrichment";

const state = () => useBrowserStore.getState();
const active = () => state().tab(state().activeTabId ?? "")!;
const initialState = useBrowserStore.getState();
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

function entry(folder: string, name: string, kind: ListingEntry["kind"] = "file"): ListingEntry {
  return { id: `${folder}/${name}`, location: localLocation(folder), name, kind, hidden: false, readOnly: false, isSystem: false, isSymlink: false };
}

let host: MockHost;
beforeEach(() => {
  useBrowserStore.setState(initialState, true);
  useSettingsStore.setState({ settings: { views: { keepFoldersOnTop: true }, general: {}, recents: {} } as never, appInfo: { os: "linux" } as never });
});
afterEach(() => MockHost.uninstall());

describe("metadata enrichment", () => {
  it("reads the first files once, merges what was found and re-sorts by an enriched key", async () => {
    const photos = [entry("/p", "sub", "folder"), entry("/p", "big.jpg"), entry("/p", "small.jpg"), entry("/p", "song.mp3")];
    const many = Array.from({ length: ENRICH_FILE_LIMIT + 20 }, (_, index) => entry("/many", `f${index}.txt`));
    host = folderHost({ "/p": photos, "/many": [entry("/many", "folder", "folder"), ...many] });
    host.on("extract_metadata", (args) => {
      const paths = args.paths as string[];
      if (paths[0] !== "/p/big.jpg") return {};
      return {
        "/p/big.jpg": { mime: "image/jpeg", kindLabel: "JPEG image", dimensions: "3000 × 2000" },
        "/p/small.jpg": { dimensions: "30 × 20" },
        "/p/song.mp3": { durationMs: 15050, title: "Plum", artist: "A", album: "B" },
      };
    });
    await state().init("main", localLocation("/p"));
    state().setSort(active().id, "dimensions");
    await state().refresh(active().id);
    await settle();

    const calls = host.callsOf("extract_metadata");
    expect(calls.at(-1)!.args).toEqual({ paths: ["/p/big.jpg", "/p/small.jpg", "/p/song.mp3"], forceRefresh: false });
    const byId = new Map(active().entries.map((item) => [item.id, item]));
    expect(byId.get("/p/big.jpg")).toMatchObject({ dimensions: "3000 × 2000", mime: "image/jpeg", kindLabel: "JPEG image", name: "big.jpg" });
    expect(byId.get("/p/song.mp3")).toMatchObject({ durationMs: 15050, title: "Plum", artist: "A", album: "B", kind: "file" });
    // Folders first, then by pixel count; the file without dimensions last.
    expect(active().entries.map((item) => item.name)).toEqual(["sub", "small.jpg", "big.jpg", "song.mp3"]);

    await state().navigate(active().id, localLocation("/many"));
    await settle();
    const asked = host.callsOf("extract_metadata").at(-1)!.args.paths as string[];
    expect(asked).toHaveLength(ENRICH_FILE_LIMIT);
    expect(asked).not.toContain("/many/folder");
  });

  it("drops an answer that comes after the tab moved on or loaded again, and ignores a failure", async () => {
    host = folderHost({ "/a": [entry("/a", "x.png")], "/b": [entry("/b", "y.png")] });
    const answers: ((value: unknown) => void)[] = [];
    host.on("extract_metadata", () => new Promise((resolve) => answers.push(resolve)));
    await state().init("main", localLocation("/a"));
    await state().navigate(active().id, localLocation("/b"));
    answers[0]({ "/a/x.png": { dimensions: "1 × 1" } });
    await settle();
    expect(active().entries.map((item) => item.dimensions)).toEqual([undefined]);

    // A refresh since the request: the answer describes the listing before it.
    await state().refresh(active().id);
    answers[1]({ "/b/y.png": { dimensions: "2 × 2" } });
    await settle();
    expect(active().entries[0].dimensions).toBeUndefined();
    answers[2]({ "/b/y.png": { dimensions: "3 × 3" } });
    await settle();
    expect(active().entries[0].dimensions).toBe("3 × 3");

    host.fail("extract_metadata", { code: "INTERNAL", message: "no" });
    await state().refresh(active().id);
    await settle();
    expect(active().entries[0].dimensions).toBeUndefined();
  });
});
