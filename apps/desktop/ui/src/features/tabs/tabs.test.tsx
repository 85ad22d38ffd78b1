import { act, fireEvent, screen } from "@testing-library/react";
import { beforeEach, describe, expect, it } from "vitest";
import { MockHost } from "../../bridge/mockHost";
import { localLocation } from "../../model/locations";
import { useBrowserStore } from "../../stores/browserStore";
import { useNotificationStore } from "../../stores/notificationStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { renderInPage } from "../../test/render";
import { keyStepRatio, pointerRatio } from "./divider";
import { folderFileUri } from "./folderUri";
import { readTabDragPayload } from "./tabDrag";
import { TitleBar } from "./TitleBar";

const initialState = useBrowserStore.getState();
const state = () => useBrowserStore.getState();

describe("the split divider", () => {
  it.each([
    [0.5, "ArrowRight", true, 4, 0.8],
    [0.5, "ArrowDown", false, 1, 0.55],
    [0.5, "ArrowLeft", false, 3, 0.35],
    [0.5, "ArrowUp", true, 9, 0.2],
    [0.25, "ArrowLeft", false, 1, 0.2],
  ])("from %f, %s (shift %s) %i times gives %f", (start, key, shift, times, expected) => {
    let ratio = start;
    for (let i = 0; i < times; i++) ratio = keyStepRatio(ratio, key, shift)!;
    expect(ratio).toBeCloseTo(expected, 10);
  });

  it("ignores other keys and clamps pointer positions past either end", () => {
    expect(keyStepRatio(0.5, "Home", false)).toBeNull();
    expect([pointerRatio(-40, 1000), pointerRatio(950, 1000), pointerRatio(300, 1000), pointerRatio(10, 0), pointerRatio(Number.NaN, 10)]).toEqual([
      0.2, 0.8, 0.3, 0.8, 0.5,
    ]);
  });
});

describe("tab drag data", () => {
  it("passes a folder as a file URI and reads a dropped tab back", () => {
    expect(folderFileUri("/srv/a b/#1?")).toBe("file:///srv/a%20b/%231%3F");
    expect(folderFileUri("C:\\Users\\Ann")).toBe("file:///C:/Users/Ann");
    expect(readTabDragPayload("not json")).toBeNull();
    expect(readTabDragPayload('{"title":"x"}')).toBeNull();
    expect(readTabDragPayload('{"location":{"provider":"local","path":"/a"},"historyIndex":2}')).toEqual({
      location: { provider: "local", path: "/a", display: "/a" },
      title: undefined,
      history: undefined,
      historyIndex: 2,
    });
  });
});

describe("the title bar", () => {
  let host: MockHost;
  let notices: string[];

  beforeEach(async () => {
    // The page scrolls the active tab into view; the test document has no layout to scroll.
    Element.prototype.scrollIntoView ??= () => undefined;
    useBrowserStore.setState(initialState, true);
    useSettingsStore.setState({
      settings: { views: {}, general: {}, recents: {}, sidebar: { showTabBar: true } } as never,
      appInfo: { os: "linux", globalShortcut: "Super+Shift+E" } as never,
    });
    notices = [];
    useNotificationStore.setState({ push: (request: { title: string }) => (notices.push(request.title), "n") } as never);
    let maximized = false;
    host = new MockHost()
      .install()
      .on("get_browser_bootstrap", () => ({ platform: "linux", home: "/h", standardLocations: [], roots: [], favorites: [], recents: [], session: null }))
      .on("save_window_session", () => null)
      .on("close_window_session", () => null)
      .on("plugin:window|is_maximized", () => maximized)
      .on("plugin:window|toggle_maximize", () => ((maximized = !maximized), null))
      .on("plugin:window|start_dragging", () => null)
      .on("plugin:window|set_title", () => null)
      .on("plugin:window|minimize", () => null);
    await state().init("main", null);
  });

  it("drags the window from its empty part, maximises on a double press there and not on a tab", async () => {
    renderInPage(<TitleBar />);
    const region = screen.getByTestId("title-bar-drag-region");
    fireEvent.mouseDown(region, { button: 0, detail: 1 });
    expect(host.callsOf("plugin:window|start_dragging")).toHaveLength(1);
    fireEvent.mouseDown(region, { button: 0, detail: 2 });
    await act(async () => window.dispatchEvent(new Event("resize")));
    expect(host.callsOf("plugin:window|toggle_maximize")).toHaveLength(1);
    expect(await screen.findByRole("button", { name: "Restore" })).toBeTruthy();

    fireEvent.mouseDown(screen.getByRole("button", { pressed: true }), { button: 0, detail: 2 });
    expect(host.callsOf("plugin:window|toggle_maximize")).toHaveLength(1);
    expect(host.callsOf("plugin:window|start_dragging")).toHaveLength(1);
    expect(document.title).toBe("Home — Tervane (Super+Shift+E)");
    expect(host.callsOf("plugin:window|set_title").at(-1)?.args).toEqual({ title: "Home — Tervane (Super+Shift+E)" });
  });

  it("shows the active pane's tabs, keeps a pinned tab on a middle click and closes the window after a save", async () => {
    renderInPage(<TitleBar />);
    await act(async () => {
      state().createTab(localLocation("/home/me/a"));
    });
    // A local folder is titled with its base name in the strip and the window title alike.
    expect(document.title).toBe("a — Tervane (Super+Shift+E)");
    const pinned = state().activeTabId!;
    await act(async () => state().togglePinTab(pinned));
    fireEvent.mouseDown(screen.getByRole("button", { name: "Close tab a" }).parentElement!, { button: 1 });
    expect(notices).toContain("Unpin this tab before closing it.");
    expect(state().tab(pinned)).toBeDefined();
    expect(screen.getByTestId("tab-pin")).toBeTruthy();

    await act(async () => state().toggleSplitPane());
    expect(screen.queryAllByRole("button", { pressed: false })).toHaveLength(0);
    expect(screen.getByRole("button", { pressed: true }).textContent).toBe("a");

    fireEvent.click(screen.getByRole("button", { name: "Close window" }));
    await act(async () => undefined);
    const order = host.calls.map((call) => call.command).filter((command) => command.endsWith("_session"));
    expect(order.slice(-2)).toEqual(["save_window_session", "close_window_session"]);
  });
});
