import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { MockHost } from "../../bridge/mockHost";
import { localLocation } from "../../model/locations";
import { defaultViewPrefs } from "../../model/viewPrefs";
import { useBrowserStore } from "../../stores/browserStore";
import { useNotificationStore } from "../../stores/notificationStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { handleLaunchRequest } from "./launchRequests";
import { SESSION_SAVE_DELAY_MS } from "../../services/saveTrigger";
import type { TabSession, WindowSession } from "../../ipc/sessionTypes";
import type { LaunchRequest } from "../../ipc/types";
import { buildSession, restoreSession } from "../../model/sessionRecord";
import { workspaceFromTabs } from "../settings/extrasRecords";

const initialState = useBrowserStore.getState();
const state = () => useBrowserStore.getState();
const local = (path: string) => ({ provider: "local", path, display: path }) as const;
const saved = (path: string, pane: "primary" | "secondary" = "primary", extra: Partial<TabSession> = {}): TabSession => ({
  location: local(path),
  title: path.slice(path.lastIndexOf("/") + 1),
  history: [{ location: local(path), selection: [], anchorId: null }],
  historyIndex: 0,
  pane,
  ...extra,
});

let host: MockHost;
let notices: string[];

function backEnd(session: WindowSession | null = null): MockHost {
  const mock = new MockHost().install();
  mock.on("get_browser_bootstrap", () => ({ platform: "linux", home: "/h", standardLocations: [], roots: [], favorites: [], recents: [], session }));
  mock.on("get_view_memory", () => null);
  mock.on("cancel_stream", () => true);
  mock.on("record_recent", () => []);
  mock.on("save_window_session", () => null);
  mock.on("list_directory_stream", (args) => {
    mock.sendChannelMessage(args.onBatch, 0, { requestId: args.requestId, entries: [], isFinal: true });
    mock.endChannel(args.onBatch, 1);
    return { items: 0, batches: 1, cancelled: false, skippedErrors: 0, elapsedMs: 1, firstBatchMs: 1 };
  });
  return mock;
}

beforeEach(() => {
  useBrowserStore.setState(initialState, true);
  useSettingsStore.setState({
    settings: { views: {}, general: {}, recents: {}, extras: { workspaces: [], bookmarks: [] } } as never,
    appInfo: { os: "linux" } as never,
  });
  notices = [];
  useNotificationStore.setState({
    push: (request: { title: string }) => (notices.push(request.title), "n"),
    pushError: (error: { message: string }) => (notices.push(error.message), "e"),
  } as never);
});

afterEach(() => {
  vi.useRealTimers();
  MockHost.uninstall();
});

describe("the session save", () => {
  it("saves once, 300 ms after the last of a burst of changes, and not for listing batches", async () => {
    vi.useFakeTimers();
    host = backEnd();
    await state().init("main", localLocation("/a"));
    await vi.advanceTimersByTimeAsync(SESSION_SAVE_DELAY_MS);
    host.calls.length = 0;

    const first = state().activeTabId!;
    state().createTab(localLocation("/b"));
    await vi.advanceTimersByTimeAsync(200);
    state().togglePinTab(first);
    await vi.advanceTimersByTimeAsync(200);
    state().reorderTabs(0, 1);
    await vi.advanceTimersByTimeAsync(SESSION_SAVE_DELAY_MS - 1);
    expect(host.callsOf("save_window_session")).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    const saves = host.callsOf("save_window_session");
    expect(saves).toHaveLength(1);
    const session = saves[0].args.session as WindowSession;
    expect(saves[0].args.windowLabel).toBe("main");
    expect(session.tabs!.map((tab) => [tab.location.path, tab.pinned])).toEqual([
      ["/b", false],
      ["/a", true],
    ]);
    expect(session.activeTabIndex).toBe(0);

    state().patchTab(first, { entries: [], loading: true, streaming: true });
    await vi.advanceTimersByTimeAsync(SESSION_SAVE_DELAY_MS * 2);
    expect(host.callsOf("save_window_session")).toHaveLength(1);
  });

  it("saves at once before another window is made, and the new window's failure keeps the tab", async () => {
    host = backEnd();
    host.fail("create_tervane_window", { code: "INVALID_INPUT", message: "unknown variant `tag`", retryable: false });
    await state().init("main", localLocation("/a"));
    host.calls.length = 0;
    const tab = state().activeTabId!;
    await state().moveTabToNewWindow(tab);
    const windowCalls = host.calls.filter((call) => call.command !== "log_frontend_error");
    expect(windowCalls.map((call) => call.command)).toEqual(["save_window_session", "create_tervane_window"]);
    expect(state().tab(tab)).toBeDefined();
    expect(notices).toEqual(["unknown variant `tag`"]);
  });

  it("moves even a pinned tab to a new window, closing it here", async () => {
    host = backEnd();
    host.on("create_tervane_window", () => "win-1-1");
    await state().init("main", localLocation("/a"));
    state().createTab(localLocation("/b"));
    const pinned = state().activeTabId!;
    state().togglePinTab(pinned);
    await state().moveTabToNewWindow(pinned);
    expect(host.callsOf("create_tervane_window")[0].args.location).toEqual(local("/b"));
    expect(state().tabs.map((tab) => tab.location.path)).toEqual(["/a"]);
  });

  it("merges every window's tabs into the primary pane with the split off", async () => {
    host = backEnd();
    host.on("merge_all_windows", () => ({ tabs: [saved("/a"), saved("/x", "secondary"), saved("/y", "primary", { pinned: true })], activeTabIndex: 9 }));
    await state().init("main", localLocation("/a"));
    state().toggleSplitPane();
    await state().mergeAllWindows();
    expect(host.callsOf("merge_all_windows")[0].args).toEqual({ keepLabel: "main" });
    expect(state().tabs.map((tab) => [tab.location.path, tab.pane, tab.pinned])).toEqual([
      ["/a", "primary", false],
      ["/x", "primary", false],
      ["/y", "primary", true],
    ]);
    expect(state().splitEnabled).toBe(false);
    expect(state().activeTabId).toBe(state().tabs[2].id);
  });
});

describe("restoring a session", () => {
  const defaults = defaultViewPrefs(null);
  type Case = { name: string; session: WindowSession; tabs: [string, string][]; split: boolean; activePath: string; pane: string; ratio: number };
  const cases: Case[] = [
    {
      name: "a ratio is clamped and the secondary pane comes back with its tab",
      session: {
        tabs: [saved("/a"), saved("/b", "secondary"), saved("/c", "secondary")],
        activeTabIndex: 0,
        split: { enabled: true, ratio: 95, activePane: "secondary", secondaryActiveIndex: 7 },
      },
      tabs: [
        ["/a", "primary"],
        ["/b", "secondary"],
        ["/c", "secondary"],
      ],
      split: true,
      activePath: "/c",
      pane: "secondary",
      ratio: 0.8,
    },
    {
      name: "an enabled split without a secondary tab stays off",
      session: { tabs: [saved("/a"), saved("/b")], activeTabIndex: 1, split: { enabled: true, ratio: 10, activePane: "secondary" } },
      tabs: [
        ["/a", "primary"],
        ["/b", "primary"],
      ],
      split: false,
      activePath: "/b",
      pane: "primary",
      ratio: 0.2,
    },
    {
      name: "tabs all in the secondary pane come back in the primary one",
      session: { tabs: [saved("/a", "secondary"), saved("/b", "secondary")], activeTabIndex: 1, split: { enabled: true } },
      tabs: [
        ["/a", "primary"],
        ["/b", "primary"],
      ],
      split: false,
      activePath: "/b",
      pane: "primary",
      ratio: 0.5,
    },
    {
      name: "a secondary tab behind a closed split is kept, in the primary pane",
      session: { tabs: [saved("/a"), saved("/b", "secondary")], activeTabIndex: 1, split: { enabled: false, ratio: 67 } },
      tabs: [
        ["/a", "primary"],
        ["/b", "primary"],
      ],
      split: false,
      activePath: "/b",
      pane: "primary",
      ratio: 0.67,
    },
    {
      name: "an active index past the end is clamped, no tab is dropped",
      session: { tabs: [saved("/a"), saved("/b"), saved("/c")], activeTabIndex: 40 },
      tabs: [
        ["/a", "primary"],
        ["/b", "primary"],
        ["/c", "primary"],
      ],
      split: false,
      activePath: "/c",
      pane: "primary",
      ratio: 0.5,
    },
  ];

  it.each(cases)("$name", ({ session, tabs, split, activePath, pane, ratio }) => {
    const layout = restoreSession(session, defaults)!;
    expect(layout.tabs.map((tab) => [tab.location.path, tab.pane])).toEqual(tabs);
    expect(layout.splitEnabled).toBe(split);
    expect(layout.tabs.find((tab) => tab.id === layout.activeTabId)?.location.path).toBe(activePath);
    expect(layout.activePane).toBe(pane);
    expect(layout.splitRatio).toBeCloseTo(ratio);
  });

  it("keeps history, selection, view mode and pin, and saves a ratio of 0.666 as 67", () => {
    const layout = restoreSession(
      {
        tabs: [
          saved("/a/b", "primary", {
            history: [{ location: local("/a"), selection: ["/a/b"], anchorId: "/a/b" }, { location: local("/a/b") }],
            historyIndex: 0,
            activeView: "list",
            pinned: true,
          }),
        ],
      },
      defaults,
    )!;
    const [tab] = layout.tabs;
    expect([tab.historyIndex, tab.selection, tab.anchorId, tab.viewMode, tab.pinned]).toEqual([0, ["/a/b"], "/a/b", "list", true]);
    expect(tab.history[1]).toEqual({ location: local("/a/b"), selection: [], anchorId: null });
    expect(buildSession({ ...layout, splitRatio: 0.666 }).split?.ratio).toBe(67);
    expect(restoreSession({ tabs: [] }, defaults)).toBeNull();
  });

  it("loads the shown tab of each pane on start and comes back as it was saved", async () => {
    host = backEnd({
      tabs: [saved("/a"), saved("/b", "secondary")],
      activeTabIndex: 1,
      split: { enabled: true, orientation: "vertical", ratio: 30, linkedNavigation: true, activePane: "secondary", secondaryActiveIndex: 0 },
    });
    await state().init("main", null);
    expect(host.callsOf("list_directory_stream").map((call) => call.args.path)).toEqual(["/a", "/b"]);
    expect(buildSession(state())).toEqual(
      expect.objectContaining({
        activeTabIndex: 1,
        split: { enabled: true, orientation: "vertical", ratio: 30, linkedNavigation: true, activePane: "secondary", secondaryActiveIndex: 0 },
      }),
    );
  });
});

describe("tabs and panes", () => {
  it("moves a pinned tab within its pane and keeps the other pane's tabs in place", async () => {
    host = backEnd({ tabs: [saved("/a"), saved("/s", "secondary"), saved("/b"), saved("/c", "primary", { pinned: true })], split: { enabled: true } });
    await state().init("main", null);
    state().reorderTabs(2, 0);
    expect(state().tabs.map((tab) => tab.location.path)).toEqual(["/c", "/s", "/a", "/b"]);
    expect(state().tabs[0].pinned).toBe(true);
    state().closeTab(state().tabs[0].id);
    expect(state().tabs).toHaveLength(4);
    expect(notices).toEqual(["Unpin this tab before closing it."]);
  });

  it("opens the split at the primary tab's folder, links navigation, and closes the split with its tabs", async () => {
    host = backEnd();
    await state().init("main", localLocation("/a"));
    state().toggleSplitPane();
    const secondary = state().activeTabId!;
    expect([state().splitEnabled, state().activePane, state().tab(secondary)?.location.path]).toEqual([true, "secondary", "/a"]);
    state().setLinkedNavigation(true);
    await state().navigate(secondary, localLocation("/a/sub"));
    expect(state().tabs.map((tab) => tab.location.path)).toEqual(["/a/sub", "/a/sub"]);
    await state().reverseNavigate(secondary, "back");
    expect(state().tabs.map((tab) => tab.location.path)).toEqual(["/a/sub", "/a"]);
    state().closeSplitPane();
    expect(state().tabs.map((tab) => tab.location.path)).toEqual(["/a/sub"]);
    expect(state().reopenClosedTab()).toBeNull();
  });

  it("saves a workspace of the primary pane with the active index 0 when the active tab is secondary", async () => {
    host = backEnd({ tabs: [saved("/a"), saved("/b"), saved("/s", "secondary")], activeTabIndex: 2, split: { enabled: true, activePane: "secondary" } });
    await state().init("main", null);
    const workspace = workspaceFromTabs(state().tabs, state().activeTabId, "  ", 2, 42)!;
    expect(workspace).toEqual({
      id: "ws-42",
      name: "Workspace 3",
      tabs: [
        { location: local("/a"), title: "a", viewMode: "details" },
        { location: local("/b"), title: "b", viewMode: "details" },
      ],
      activeIndex: 0,
    });
    state().openWorkspace({ ...workspace, activeIndex: 5 });
    expect(state().tabs.map((tab) => [tab.location.path, tab.pane])).toEqual([
      ["/a", "primary"],
      ["/b", "primary"],
    ]);
    expect([state().splitEnabled, state().tab(state().activeTabId!)?.location.path]).toEqual([false, "/b"]);
  });
});

describe("launch requests", () => {
  const request = (fields: Partial<LaunchRequest>): LaunchRequest => ({ path: null, mode: "tab", select: null, action: null, ...fields });

  it("opens a path in a new tab, or in a new window after a save, and a failed path opens nothing", async () => {
    host = backEnd();
    host.on("resolve_path_input", (args) => {
      if (args.input === "nowhere") throw { code: "NOT_FOUND", message: "Path not found", retryable: false };
      return local(String(args.input));
    });
    host.on("create_tervane_window", () => "win-1-1");
    await state().init("main", null);

    await handleLaunchRequest(request({ path: "/d", select: "/d/x" }));
    expect(state().tabs.map((tab) => tab.location.path)).toEqual(["", "/d"]);
    expect(state().tab(state().activeTabId!)?.selectAfterLoad).toBe("/d/x");

    host.calls.length = 0;
    await handleLaunchRequest(request({ path: "/w", mode: "window", action: "new-window" }));
    const windowCommands = new Set(["resolve_path_input", "save_window_session", "create_tervane_window"]);
    const windowCalls = host.calls.map((call) => call.command).filter((command) => windowCommands.has(command));
    expect(windowCalls).toEqual(["resolve_path_input", "save_window_session", "create_tervane_window"]);
    expect(state().tabs).toHaveLength(2);
    expect(host.callsOf("create_tervane_window")[0].args.location).toEqual(local("/w"));

    await handleLaunchRequest(request({ path: "nowhere" }));
    expect(notices).toEqual(["Path not found"]);
    expect(state().tabs).toHaveLength(2);

    await handleLaunchRequest(request({ action: "new-tab" }));
    expect(state().tabs).toHaveLength(3);
    host.calls.length = 0;
    await handleLaunchRequest(request({ mode: "window" }));
    expect(host.callsOf("create_tervane_window")[0].args.location).toBeNull();
  });
});
