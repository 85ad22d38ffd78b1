import { act, fireEvent, screen, within } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { MockHost } from "../bridge/mockHost";
import { localLocation, type Location } from "../model/locations";
import { makeTab } from "../model/tab";
import { defaultViewPrefs } from "../model/viewPrefs";
import type { Settings } from "../ipc/types";
import { useBrowserStore } from "../stores/browserStore";
import { useSettingsStore } from "../stores/settingsStore";
import { useUiStore } from "../stores/uiStore";
import { useWindowStore } from "../stores/windowStore";
import { renderInPage } from "../test/render";
import { useClipboardStore } from "../features/clipboard/clipboardStore";
import { useActionBindings } from "../features/keyboard/useActionBindings";
import { EMPTY_TAB_STATE as EMPTY_SEARCH_TAB } from "../features/search/searchStore";
import { useSearchStore } from "../features/search";
import { CommandBar } from "./commandBar/CommandBar";
import { MoreActionsMenu } from "./commandBar/MoreActionsMenu";
import { resetCommandProbes } from "./commandProbe";
import { installFeatures } from "../app/features";
import { registerAction } from "../actions/registry";
import { MainRow } from "./layout/MainRow";
import { QuickAccessSection } from "./sidebar/PlacesSections";

function settingsWith(change: (draft: Settings) => void = () => undefined): Settings {
  const settings = {
    appearance: { toolbarLabels: "auto" },
    shell: {
      sidebarWidth: 260,
      sidebarCollapsed: false,
      previewPaneWidth: 320,
      detailsPaneWidth: 300,
      previewPaneOpen: false,
      detailsPaneOpen: false,
      activeView: "details",
      toolbarItems: [],
    },
    sidebar: { sectionOrder: [] },
    views: { showHidden: false },
    extras: { bookmarks: [] },
  } as unknown as Settings;
  change(settings);
  return settings;
}

function showTab(location: Location, history: Location[] = [location]) {
  const tab = makeTab({ location, history: history.map((at) => ({ location: at, selection: [], anchorId: null })) }, defaultViewPrefs(null));
  useBrowserStore.setState({
    platform: "linux",
    home: "/home/ana",
    tabs: [tab],
    activeTabId: tab.id,
    initialized: true,
    standardLocations: [],
    roots: [],
    favorites: [],
    recents: [],
  });
  return tab;
}

beforeEach(() => {
  resetCommandProbes();
  useWindowStore.setState({ innerWidth: 1280 });
  useUiStore.setState({ addressEditing: false, addressEditNonce: 0 });
});

describe("the command bar", () => {
  it("shows the listed items that fit the width, in list order, and never the unknown ones", () => {
    useSettingsStore.setState({ settings: settingsWith((s) => void (s.shell.toolbarItems = ["sortMenu", "nope", "sortMenu", "new", "copyPath"])) });
    useWindowStore.setState({ innerWidth: 1000 });
    showTab(localLocation("/home/ana/docs"));
    renderInPage(<CommandBar />);
    const names = () =>
      within(screen.getByTestId("toolbar-left"))
        .getAllByRole("button")
        .map((button) => button.getAttribute("aria-label") ?? button.textContent);
    expect(names()).toEqual(["New"]);
    act(() => useWindowStore.setState({ innerWidth: 1280 }));
    expect(names()).toEqual(["Sort by ↑", "New", "Copy path"]);
  });

  it("keeps navigation, the address and More actions with an empty list", () => {
    useSettingsStore.setState({ settings: settingsWith() });
    showTab(localLocation("/home/ana/docs"));
    renderInPage(<CommandBar />);
    expect(screen.queryByTestId("toolbar-left")).toBeNull();
    expect(screen.queryByTestId("toolbar-right")).toBeNull();
    for (const name of ["Back", "Forward", "Up", "Refresh", "History", "More actions"]) expect(screen.getByRole("button", { name })).toBeTruthy();
    expect(screen.getByTestId("address-bar")).toBeTruthy();
  });

  it("enables Back after a navigation and Forward only with entries ahead", () => {
    useSettingsStore.setState({ settings: settingsWith() });
    const first = localLocation("/home/ana");
    showTab(first);
    const view = renderInPage(<CommandBar />);
    expect((screen.getByRole("button", { name: "Back" }) as HTMLButtonElement).disabled).toBe(true);
    view.unmount();
    showTab(localLocation("/home/ana/docs"), [first, localLocation("/home/ana/docs")]);
    renderInPage(<CommandBar />);
    expect((screen.getByRole("button", { name: "Back" }) as HTMLButtonElement).disabled).toBe(false);
    expect((screen.getByRole("button", { name: "Forward" }) as HTMLButtonElement).disabled).toBe(true);
  });

  it("begins editing on Enter for a folder, not for This PC", () => {
    useSettingsStore.setState({ settings: settingsWith() });
    showTab({ provider: "computer", path: "", display: "" });
    const view = renderInPage(<CommandBar />);
    fireEvent.keyDown(screen.getByTestId("address-bar"), { key: "Enter" });
    expect(useUiStore.getState().addressEditing).toBe(false);
    expect(screen.getByTestId("address-bar").textContent).toBe("This PC");
    view.unmount();
    showTab(localLocation("/home/ana/docs"));
    renderInPage(<CommandBar />);
    fireEvent.keyDown(screen.getByTestId("address-bar"), { key: "Enter" });
    expect(useUiStore.getState().addressEditing).toBe(true);
    expect((screen.getByRole("textbox", { name: "Address path" }) as HTMLInputElement).value).toBe("/home/ana/docs");
  });
});

describe("Stop", () => {
  it.each([
    ["a folder shows the cancellation", localLocation("/home/ana/docs"), "cancel_stream", "CANCELLED", false],
    [
      "a search keeps its results view, marked cancelled",
      { provider: "search", path: JSON.stringify({ q: "cats" }), display: "cats" },
      "cancel_search",
      null,
      true,
    ],
    ["a smart folder the same", { provider: "smart-folder", path: "sf-1", display: "Reports" }, "cancel_search", null, true],
  ] as [string, Location, string, string | null, boolean][])("on a load with no rows: %s", (_, location, cancel, error, cancelled) => {
    const host = new MockHost().install().on(cancel, () => null);
    useSettingsStore.setState({ settings: settingsWith() });
    const tab = showTab(location);
    useBrowserStore.getState().patchTab(tab.id, { loading: true, requestId: "req-1" });
    useSearchStore.setState({
      tabs: { [tab.id]: { ...EMPTY_SEARCH_TAB, meta: { total: 0, scanned: 0, tookMs: 0, source: "index", cancelled: false, truncated: false, warnings: [] } } },
    });
    renderInPage(<CommandBar />);
    fireEvent.click(screen.getByRole("button", { name: "Stop" }));
    const stopped = useBrowserStore.getState().tab(tab.id)!;
    expect([stopped.loading, stopped.error?.code ?? null, host.callsOf(cancel).length]).toEqual([false, error, 1]);
    expect(useSearchStore.getState().tabs[tab.id]?.meta?.cancelled ?? null).toBe(cancelled);
  });
});

describe("Quick Access", () => {
  it("badges Recents with the recent files, as the Recents page counts them, not the folders", () => {
    useSettingsStore.setState({ settings: settingsWith() });
    showTab(localLocation("/home/ana"));
    const recent = (path: string, kind: string, exists = true) => ({ path, name: path.split("/").pop()!, kind, accessedAtMs: 1, exists });
    useBrowserStore.setState({
      recents: [recent("/home/ana/a.txt", "file"), recent("/home/ana/docs", "folder"), recent("/home/ana/gone.txt", "file", false)],
    });
    const view = renderInPage(<QuickAccessSection />);
    expect(screen.getByRole("button", { name: /^Recents/ }).textContent).toBe("Recents2");
    view.unmount();
    useBrowserStore.setState({ recents: [recent("/home/ana/docs", "folder")] });
    renderInPage(<QuickAccessSection />);
    expect(screen.getByRole("button", { name: /^Recents/ }).textContent).toBe("Recents");
  });
});

describe("More actions", () => {
  function BoundMenu() {
    useActionBindings();
    return <MoreActionsMenu />;
  }

  it("enables Paste and Paste Shortcut as files reach the clipboard and disables them as it empties, while it is open", () => {
    useSettingsStore.setState({ settings: settingsWith() });
    useClipboardStore.setState({ mode: null, paths: [], hasFiles: false });
    showTab(localLocation("/home/ana/docs"));
    renderInPage(<BoundMenu />);
    fireEvent.keyDown(screen.getByRole("button", { name: "More actions" }), { key: "Enter" });
    const disabled = (name: string) => screen.getByRole("menuitem", { name: new RegExp(`^${name}(?! Shortcut)`) }).getAttribute("aria-disabled") === "true";
    expect([disabled("Paste"), disabled("Paste Shortcut")]).toEqual([true, true]);
    act(() => useClipboardStore.setState({ mode: "copy", paths: ["/home/ana/a.txt"], hasFiles: true }));
    expect([disabled("Paste"), disabled("Paste Shortcut")]).toEqual([false, false]);
    act(() => useClipboardStore.setState({ mode: null, paths: [], hasFiles: false }));
    expect([disabled("Paste"), disabled("Paste Shortcut")]).toEqual([true, true]);
  });

  it("lists its entries in the table's order, the features' actions among the window's own, and runs them", async () => {
    new MockHost().install();
    const uninstall = installFeatures();
    const unregister = registerAction("help", { run: () => undefined });
    useSettingsStore.setState({ settings: settingsWith() });
    const tab = showTab(localLocation("/home/ana/docs"));
    act(() => useBrowserStore.setState({ tabs: [{ ...tab, selection: ["/home/ana/docs/a.txt"] }] }));
    renderInPage(<BoundMenu />);
    const open = () => fireEvent.keyDown(screen.getByRole("button", { name: "More actions" }), { key: "Enter" });
    open();
    const names = screen.getAllByRole("menuitem").map((item) => item.textContent?.replace(/(Ctrl\+|Alt\+|F1).*$/, ""));
    const order = ["Command palette", "Batch rename…", "Power tools…", "Split view", "Cut", "Compress…", "Open in Terminal", "Open in Editor / IDE"];
    order.push("Duplicate Tab", "Customize Toolbar…", "Keyboard shortcuts", "Help", "Reset layout", "Settings");
    expect(names.filter((name) => order.includes(name ?? ""))).toEqual(order);

    fireEvent.click(screen.getByRole("menuitem", { name: /^Command palette/ }));
    await vi.waitFor(() => expect(useUiStore.getState().commandPaletteOpen).toBe(true));
    act(() => useUiStore.getState().closeCommandPalette());
    open();
    fireEvent.click(screen.getByRole("menuitem", { name: /^Batch rename…/ }));
    await vi.waitFor(() => expect(useUiStore.getState().batchRenamePaths).toEqual(["/home/ana/docs/a.txt"]));
    unregister();
    uninstall();
  });
});

describe("the main row", () => {
  it("lays the sections out in the settings' order and shows Trash only when the back end lists it", async () => {
    const host = new MockHost().install().on("list_trash", () => []);
    useSettingsStore.setState({ settings: settingsWith((s) => void (s.sidebar.sectionOrder = ["trash", "favorites"])) });
    showTab(localLocation("/home/ana"));
    renderInPage(<MainRow>content</MainRow>);
    expect(await screen.findAllByRole("button", { name: "Trash" })).toHaveLength(2);
    const sections = [...document.querySelectorAll("[data-section]")].map((section) => section.getAttribute("data-section"));
    expect(sections).toEqual(["trash", "favorites", "quick", "locations", "tags", "smartFolders", "bookmarks"]);
    expect(host.callsOf("list_trash")).toHaveLength(1);
  });

  it("stores the sidebar width from the keyboard within its limits", async () => {
    const host = new MockHost()
      .install()
      .on("update_settings", (args) => args.settings)
      .fail("list_trash", { code: "INTERNAL", message: "Command list_trash not found", retryable: false });
    useSettingsStore.setState({ settings: settingsWith() });
    showTab(localLocation("/home/ana"));
    renderInPage(<MainRow>content</MainRow>);
    const resizer = screen.getByRole("separator", { name: "Navigation sidebar" });
    fireEvent.keyDown(resizer, { key: "End" });
    await act(async () => undefined);
    expect((host.callsOf("update_settings").at(-1)?.args.settings as Settings).shell.sidebarWidth).toBe(520);
    fireEvent.keyDown(resizer, { key: "ArrowLeft", shiftKey: true });
    await act(async () => undefined);
    expect(resizer.getAttribute("aria-valuenow")).toBe("472");
    expect(screen.queryByRole("button", { name: "Trash" })).toBeNull();
  });
});
