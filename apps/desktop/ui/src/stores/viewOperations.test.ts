import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { MockHost } from "../bridge/mockHost";
import type { ListingEntry } from "../model/entry";
import { localLocation } from "../model/locations";
import { VIEW_MEMORY_DEBOUNCE_MS } from "../services/viewMemory";
import { useBrowserStore } from "./browserStore";
import { useNotificationStore } from "./notificationStore";
import { useSettingsStore } from "./settingsStore";
import { folderHost } from "./testFolders";

const initialState = useBrowserStore.getState();
let host: MockHost;
let notices: string[];

function item(path: string, kind: ListingEntry["kind"] = "file"): ListingEntry {
  return {
    id: path,
    location: { provider: "local", path, display: path },
    name: path.slice(path.lastIndexOf("/") + 1),
    kind,
    hidden: false,
    readOnly: false,
    isSystem: false,
    isSymlink: false,
  };
}

const listing: Record<string, ListingEntry[]> = {
  "/d": [item("/d/b"), item("/d/sub", "folder"), item("/d/other", "folder"), item("/d/a")],
};

function backEnd(): MockHost {
  return folderHost(listing)
    .on("save_view_memory", () => null)
    .on("remove_view_memory", () => null)
    .on("calculate_folder_sizes", (args) => Object.fromEntries((args.paths as string[]).map((path) => [path, path.endsWith("sub") ? 4096 : null])));
}

const state = () => useBrowserStore.getState();
const active = () => state().tab(state().activeTabId ?? "")!;
const settled = () => new Promise((resolve) => setTimeout(resolve, 0));

beforeEach(async () => {
  useBrowserStore.setState(initialState, true);
  useSettingsStore.setState({
    settings: { views: { keepFoldersOnTop: true, defaultView: "tiles" }, general: {}, recents: {}, extras: {} } as never,
    appInfo: { os: "linux" } as never,
  });
  notices = [];
  useNotificationStore.setState({ push: (request: { title: string }) => (notices.push(request.title), "n"), pushError: () => "e" } as never);
  host = backEnd();
  await state().init("main", localLocation("/d"));
});

afterEach(() => {
  vi.useRealTimers();
  MockHost.uninstall();
});

describe("duplicateTab", () => {
  it("copies history, selection, view and pin right after the tab, activates it and loads without the folder's memory", async () => {
    const first = active().id;
    state().createTab(localLocation("/d"), { activate: false });
    state().selectOnly(first, "/d/a");
    state().updateViewPrefs(first, { viewMode: "icons", groupBy: "kind" }, false);
    state().togglePinTab(first);
    const memoryReads = host.callsOf("get_view_memory").length;

    const copy = state().duplicateTab(first)!;
    await settled();
    expect(
      state()
        .tabs.map((tab) => tab.id)
        .indexOf(copy),
    ).toBe(1);
    expect(state().activeTabId).toBe(copy);
    expect(active()).toMatchObject({ viewMode: "icons", groupBy: "kind", pinned: true, selection: ["/d/a"], historyIndex: 0 });
    expect(active().entries.map((entry) => entry.name)).toEqual(["other", "sub", "a", "b"]);
    expect(host.callsOf("get_view_memory")).toHaveLength(memoryReads);
    expect(host.callsOf("record_recent").length).toBe(1);
  });
});

describe("folder view resets", () => {
  it("resets this folder: forgets its memory, takes the defaults, empties sizes and groups", () => {
    const id = active().id;
    state().updateViewPrefs(id, { viewMode: "icons", sortDir: "desc" }, false);
    state().patchTab(id, { folderSizes: { "/d/sub": 1 }, collapsedGroups: ["kind:File"] });
    state().resetFolderView(id);
    expect(host.callsOf("remove_view_memory")[0].args).toEqual({ provider: "local", path: "/d" });
    expect(active()).toMatchObject({ viewMode: "tiles", sortDir: "asc", folderSizes: {}, collapsedGroups: [] });
    expect(active().entries.map((entry) => entry.name)).toEqual(["other", "sub", "a", "b"]);
    expect(notices).toContain("Reset This Folder");
  });

  it("resets every folder only when the back end forgets them all", async () => {
    const id = active().id;
    state().updateViewPrefs(id, { viewMode: "icons" }, false);
    host.on("reset_all_view_memory", () => Promise.reject({ code: "IO_ERROR", message: "disk full" }));
    await state().resetAllFolderViews();
    expect(active().viewMode).toBe("icons");
    host.on("reset_all_view_memory", () => null);
    await state().resetAllFolderViews();
    expect(active().viewMode).toBe("tiles");
    expect(notices).toContain("Reset all folder views");
  });
});

describe("view memory and folder sizes", () => {
  it("writes one record per burst of changes, with the keys in storage order", async () => {
    vi.useFakeTimers();
    const id = active().id;
    state().setViewMode(id, "icons");
    state().setGroupBy(id, "kind");
    state().setStacks(id, true);
    vi.advanceTimersByTime(VIEW_MEMORY_DEBOUNCE_MS + 1);
    const saves = host.callsOf("save_view_memory");
    expect(saves).toHaveLength(1);
    const prefs = saves[0].args.prefs as Record<string, unknown>;
    expect(prefs).toMatchObject({ viewMode: "icons", groupBy: "kind", stacks: true });
    expect(Object.keys(prefs).slice(0, 3)).toEqual(["viewMode", "iconSize", "textSize"]);
  });

  it("gives a folder its own record when it has one, and keeps the tab's view in a folder that has none", async () => {
    const stored: Record<string, unknown> = { "/d/sub": { viewMode: "list", sortDir: "sideways" } };
    host.on("get_view_memory", (args) => stored[args.path as string] ?? null);
    const id = active().id;
    state().setViewMode(id, "gallery");
    const visits: [string, string, string][] = [];
    for (const path of ["/d/sub", "/d/other", "/d"]) {
      await state().navigate(id, localLocation(path));
      visits.push([path, active().viewMode, active().sortDir]);
    }
    expect(visits).toEqual([
      ["/d/sub", "list", "asc"],
      ["/d/other", "list", "asc"],
      ["/d", "list", "asc"],
    ]);
  });

  it("measures the folders when all sizes are switched on, keeping only real numbers", async () => {
    const id = active().id;
    state().updateViewPrefs(id, { calculateAllSizes: true }, false);
    await settled();
    await settled();
    expect(host.callsOf("calculate_folder_sizes")[0].args.paths).toEqual(["/d/other", "/d/sub"]);
    expect(String(host.callsOf("calculate_folder_sizes")[0].args.requestId)).toMatch(/^sizes-/);
    expect(active().folderSizes).toEqual({ "/d/sub": 4096 });
  });
});

describe("revealInFolder", () => {
  it("opens the parent with the item selected, in this tab or in a new one", async () => {
    listing["/e"] = [item("/e/x"), item("/e/y")];
    await state().revealInFolder("/e/y");
    expect(state().tabs).toHaveLength(1);
    expect(active()).toMatchObject({ location: { path: "/e" }, selection: ["/e/y"] });

    await state().revealInFolder("/d/a", true);
    await settled();
    expect(state().tabs).toHaveLength(2);
    expect(active()).toMatchObject({ location: { path: "/d" }, selection: ["/d/a"] });
  });
});

describe("tag tabs", () => {
  const tagLocation = { provider: "tag" as const, path: "tag-red", display: "Red" };
  const answer = [
    { path: "/d/zeta.txt", name: "zeta.txt", kind: "file", size: 5, modifiedMs: 7, tags: ["Red"], missing: false },
    { path: "/gone/alpha", name: "alpha", kind: "folder", size: 0, tags: ["Red", "Work"], missing: true },
  ];

  it("list the tagged items in the back end's order, marking missing ones read-only", async () => {
    host.on("list_tagged_items", () => answer);
    const id = active().id;
    await state().navigate(id, tagLocation);
    expect(host.callsOf("list_tagged_items")[0].args).toEqual({ tagId: "tag-red" });
    expect(active().entries.map((entry) => [entry.id, entry.kind, entry.readOnly, entry.kindLabel])).toEqual([
      ["/d/zeta.txt", "file", false, undefined],
      ["/gone/alpha", "folder", true, "Missing item"],
    ]);
    expect(active()).toMatchObject({ loading: false, title: "Red", error: null });
  });

  it("keep the surviving selection on a reload and follow a folder change", async () => {
    host.on("list_tagged_items", () => answer);
    const id = active().id;
    await state().navigate(id, tagLocation);
    state().selectOnly(id, "/gone/alpha");
    host.on("list_tagged_items", () => answer.slice(1));
    state().handleDirectoryChanged({ location: { path: "/elsewhere" } });
    await settled();
    await settled();
    expect(active().entries).toHaveLength(1);
    expect(active().selection).toEqual(["/gone/alpha"]);
  });

  it("show a failure as the tab's error", async () => {
    host.on("list_tagged_items", () => Promise.reject({ code: "NOT_FOUND", message: "No such tag" }));
    await state().navigate(active().id, tagLocation);
    expect(active().error).toMatchObject({ code: "NOT_FOUND" });
  });
});
