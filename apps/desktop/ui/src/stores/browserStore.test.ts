import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { MockHost } from "../bridge/mockHost";
import type { ListingEntry } from "../model/entry";
import { homeLocation, localLocation } from "../model/locations";
import { useBrowserStore } from "./browserStore";
import { useNotificationStore } from "./notificationStore";
import { useSettingsStore } from "./settingsStore";
import { folderHost } from "./testFolders";

const initialState = useBrowserStore.getState();
let host: MockHost;
let notices: string[];

function file(path: string, kind: ListingEntry["kind"] = "file"): ListingEntry {
  return {
    id: path,
    location: { provider: "local", path: "/d", display: "/d" },
    name: path.slice(path.lastIndexOf("/") + 1),
    kind,
    hidden: false,
    readOnly: false,
    isSystem: false,
    isSymlink: false,
  };
}

const state = () => useBrowserStore.getState();
const active = () => state().tab(state().activeTabId ?? "")!;

beforeEach(async () => {
  useBrowserStore.setState(initialState, true);
  useSettingsStore.setState({ settings: { views: { keepFoldersOnTop: true }, general: {}, recents: {} } as never, appInfo: { os: "linux" } as never });
  notices = [];
  useNotificationStore.setState({ push: (request: { title: string }) => (notices.push(request.title), "n") } as never);
  host = folderHost({ "/d": [file("/d/b"), file("/d/sub", "folder"), file("/d/a")] });
  await state().init("main", localLocation("/d"));
});

afterEach(() => MockHost.uninstall());

describe("history", () => {
  it("keeps 50 entries after 55 navigations and goes back 49 times", async () => {
    for (let i = 1; i <= 55; i++) await state().navigate(active().id, localLocation(`/n${i}`));
    expect(active().history).toHaveLength(50);
    expect(active().historyIndex).toBe(49);
    let backs = 0;
    while (active().historyIndex > 0) {
      await state().reverseNavigate(active().id, "back");
      backs += 1;
    }
    expect(backs).toBe(49);
    expect(active().location.path).toBe("/n6");
    await state().reverseNavigate(active().id, "back");
    expect(active().location.path).toBe("/n6");
  });

  it("selects the opened subfolder on Back and drops forward entries on a new navigation", async () => {
    await state().navigate(active().id, localLocation("/d/sub"));
    await state().reverseNavigate(active().id, "back");
    expect(active().selection).toEqual(["/d/sub"]);
    await state().navigate(active().id, localLocation("/other"));
    expect(active().history.map((entry) => entry.location.path)).toEqual(["/d", "/other"]);
  });

  it("only selects the item when navigating to the location already shown", async () => {
    await state().navigate(active().id, localLocation("/d"), { selectAfterLoad: "/d/a" });
    expect(active().history).toHaveLength(1);
    expect(active().selection).toEqual(["/d/a"]);
  });

  it("says so when going up at a root and stays there", async () => {
    await state().navigate(active().id, localLocation("/"));
    await state().goUp(active().id);
    expect(active().location.path).toBe("/");
    expect(notices).toContain("Already at the top-level folder.");
    await state().navigate(active().id, localLocation("/d/sub"));
    await state().goUp(active().id);
    expect(active().location.path).toBe("/d");
    expect(active().selection).toEqual(["/d/sub"]);
  });
});

describe("tabs", () => {
  it("keeps the last 20 closed tabs and reopens them newest first", () => {
    const ids = Array.from({ length: 25 }, (_, i) => state().createTab(localLocation(`/t${i}`), { activate: false }));
    for (const id of ids) state().closeTab(id);
    expect(state().closedTabs).toHaveLength(20);
    state().reopenClosedTab();
    state().reopenClosedTab();
    expect(
      state()
        .tabs.slice(-2)
        .map((tab) => tab.location.path),
    ).toEqual(["/t24", "/t23"]);
  });

  it("refuses to close a pinned tab unless forced", () => {
    const id = active().id;
    state().togglePinTab(id);
    state().closeTab(id);
    expect(state().tab(id)).toBeDefined();
    expect(notices).toContain("Unpin this tab before closing it.");
    state().closeTab(id, { force: true });
    expect(state().tab(id)).toBeUndefined();
  });

  it("leaves one Home tab when the last tab closes", () => {
    state().closeTab(active().id);
    expect(state().tabs.map((tab) => tab.location)).toEqual([homeLocation()]);
    expect(state().activeTabId).toBe(state().tabs[0].id);
  });

  it("switches the split off when the secondary pane loses its last tab", () => {
    useBrowserStore.setState({ splitEnabled: true });
    const second = state().createTab(homeLocation(), { pane: "secondary" });
    expect(state().activePane).toBe("secondary");
    state().closeTab(second);
    expect([state().splitEnabled, state().activePane, state().paneActiveTabIds.secondary]).toEqual([false, "primary", null]);
  });

  it("moves the secondary tabs to the primary pane when no primary tab remains", () => {
    useBrowserStore.setState({ splitEnabled: true });
    const first = active().id;
    const second = state().createTab(homeLocation(), { pane: "secondary" });
    state().closeTab(first);
    expect(state().tabs.map((tab) => [tab.id, tab.pane])).toEqual([[second, "primary"]]);
    expect([state().splitEnabled, state().activeTabId]).toEqual([false, second]);
  });

  it("activates the tab that takes the closed tab's place", () => {
    const first = active().id;
    const second = state().createTab(homeLocation());
    const third = state().createTab(homeLocation());
    state().setActiveTab(second);
    state().closeTab(second);
    expect(state().activeTabId).toBe(third);
    state().closeTab(third);
    expect(state().activeTabId).toBe(first);
  });

  it("keeps pinned tabs and the other pane when closing the others", () => {
    useBrowserStore.setState({ splitEnabled: true });
    const first = active().id;
    const pinned = state().createTab(homeLocation(), { pane: "primary" });
    state().togglePinTab(pinned);
    state().createTab(homeLocation(), { pane: "primary" });
    const other = state().createTab(homeLocation(), { pane: "secondary" });
    state().closeOtherTabs(first);
    expect(
      state()
        .tabs.map((tab) => tab.id)
        .sort(),
    ).toEqual([first, pinned, other].sort());
    expect(state().closedTabs).toHaveLength(0);
  });
});

describe("listing", () => {
  it("sorts folders first and restores a selection that survives a refresh", async () => {
    expect(active().entries.map((entry) => entry.name)).toEqual(["sub", "a", "b"]);
    state().selectOnly(active().id, "/d/b");
    state().toggleSelect(active().id, "/d/a");
    host = folderHost({ "/d": [file("/d/sub", "folder"), file("/d/a")] });
    await state().refresh(active().id);
    expect([active().selection, active().anchorId, active().activeId]).toEqual([["/d/a"], null, "/d/a"]);
  });

  it("drops the batches of a request the tab no longer waits for", async () => {
    let late: (() => void) | undefined;
    host.on("list_directory_stream", (args) => {
      if (args.path === "/slow") {
        return new Promise((resolve) => {
          late = () => {
            host.sendChannelMessage(args.onBatch, 0, { requestId: args.requestId, entries: [file("/slow/x")], isFinal: true });
            host.endChannel(args.onBatch, 1);
            resolve({ items: 1, batches: 1, cancelled: false, skippedErrors: 0, elapsedMs: 1, firstBatchMs: 1 });
          };
        });
      }
      host.sendChannelMessage(args.onBatch, 0, { requestId: args.requestId, entries: [file("/fast/y")], isFinal: true });
      host.endChannel(args.onBatch, 1);
      return { items: 1, batches: 1, cancelled: false, skippedErrors: 0, elapsedMs: 1, firstBatchMs: 1 };
    });
    const slow = state().navigate(active().id, localLocation("/slow"));
    await Promise.resolve();
    await state().navigate(active().id, localLocation("/fast"));
    late?.();
    await slow;
    expect(active().location.path).toBe("/fast");
    expect(active().entries.map((entry) => entry.id)).toEqual(["/fast/y"]);
    expect(host.callsOf("cancel_stream").length).toBeGreaterThan(0);
  });

  it("reloads a tab when its folder changes", async () => {
    host = folderHost({ "/d": [file("/d/new")] });
    state().handleDirectoryChanged({ location: { path: "/d" } });
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(active().entries.map((entry) => entry.id)).toEqual(["/d/new"]);
  });

  it("selects only shown entries with select all", () => {
    useBrowserStore.getState().patchTab(active().id, { entries: [file("/d/a"), { ...file("/d/.h"), hidden: true }] });
    state().selectAll(active().id);
    expect(active().selection).toEqual(["/d/a"]);
  });
});
