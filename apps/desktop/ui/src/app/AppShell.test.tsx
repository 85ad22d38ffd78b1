import { act, fireEvent, screen } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { MockHost } from "../bridge/mockHost";
import type { AppInfo, Settings } from "../ipc/types";
import { useBrowserStore } from "../stores/browserStore";
import { useNotificationStore } from "../stores/notificationStore";
import { usePlatformStore } from "../stores/platformStore";
import { useSettingsStore } from "../stores/settingsStore";
import { renderInPage } from "../test/render";
import { AppShell } from "./AppShell";
import { readWindowLabel } from "../bridge/windowLabel";
import { LAUNCH_WAIT_MS } from "../views/PaneArea";

// Only the members the page reads at start.
const appInfo = {
  name: "Tervane",
  version: "1.3.2",
  bundleId: "app.tervane.desktop",
  os: "linux",
  arch: "x86_64",
  schemaVersion: 3,
  settingsRecovery: null,
} as AppInfo;

const settings = {
  appearance: { theme: "dark", accent: "os", density: "compact", fontScale: 1, reducedMotion: "allow" },
  advanced: { debugOverlay: true },
} as Settings;

function backend(): MockHost {
  return new MockHost("win-2")
    .install()
    .on("get_app_info", () => appInfo)
    .on("get_settings", () => settings)
    .on("get_platform_capabilities", () => ({ supportsWsl: false }))
    .on("get_system_appearance", () => ({ dark: false, highContrast: false, accentColor: "#ff0000" }))
    .on("list_terminals", () => [])
    .on("list_editors", () => [])
    .on("sync_window_theme", () => null)
    .on("log_frontend_error", () => null);
}

const initialBrowser = useBrowserStore.getState();

beforeEach(() => {
  useBrowserStore.setState(initialBrowser, true);
  useSettingsStore.setState({ settings: null, appInfo: null, status: "idle", saving: false, loadError: null });
  usePlatformStore.setState({ capabilities: null, appearance: null, terminals: [], editors: [], wsl: null, loaded: false });
  useNotificationStore.getState().clear();
});

describe("window start", () => {
  it("boots through loading into the shell and applies the appearance", async () => {
    const host = backend();
    renderInPage(<AppShell />);
    expect(screen.getByText("Loading…")).toBeTruthy();
    expect(await screen.findByTestId("app-shell")).toBeTruthy();
    const root = document.documentElement;
    expect(root.dataset.theme).toBe("dark");
    expect(root.dataset.density).toBe("compact");
    expect(root.dataset.focusDebug).toBe("true");
    expect(root.style.getPropertyValue("--accent-user")).toBe("#ff0000");
    expect(screen.getByText(/^v1\.3\.2 · linux\/x86_64 · theme dark · compact · schema 3 · \d+×\d+$/)).toBeTruthy();
    expect(host.callsOf("sync_window_theme").at(-1)?.args).toEqual({ dark: true, highContrast: false });
    expect(host.listenerCount("tervane://close-requested")).toBe(1);
  });

  it("shows the load failure with its detail and recovers on Retry", async () => {
    const host = backend().fail("get_settings", {
      code: "INTERNAL",
      message: "Settings could not be read.",
      detail: "disk on fire",
      retryable: false,
    });
    renderInPage(<AppShell />);
    expect(await screen.findByText("Settings could not be read. — disk on fire")).toBeTruthy();
    expect(screen.getAllByText("Something went wrong").length).toBeGreaterThan(0);
    expect(useNotificationStore.getState().notifications).toHaveLength(1);

    host.on("get_settings", () => settings);
    fireEvent.click(screen.getByRole("button", { name: "Retry" }));
    expect(await screen.findByTestId("app-shell")).toBeTruthy();
    expect(host.callsOf("get_app_info")).toHaveLength(2);
  });

  it("shows the recovery notice until it is dismissed", async () => {
    backend().on("get_app_info", () => ({
      ...appInfo,
      settingsRecovery: { recoveredFromBackup: true, corruptFilePreservedAs: "/c/settings.corrupt.json", reason: "bad JSON", usedDefaults: false },
    }));
    renderInPage(<AppShell />);
    expect(await screen.findByText("bad JSON (corrupt copy preserved at /c/settings.corrupt.json)")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Dismiss" }));
    expect(screen.queryByText(/bad JSON/)).toBeNull();
  });

  it("toggles full screen with F11 and closes through the back end on a close request", async () => {
    let fullscreen = false;
    const host = backend()
      .on("plugin:window|is_fullscreen", () => fullscreen)
      .on("plugin:window|set_fullscreen", (args) => ((fullscreen = args.value as boolean), null))
      .fail("close_window_session", "not yet")
      .on("plugin:window|destroy", () => null);
    renderInPage(<AppShell />);
    await screen.findByTestId("app-shell");
    for (const expected of [true, false]) {
      await act(async () => {
        fireEvent.keyDown(window, { key: "F11" });
      });
      await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
      expect(fullscreen).toBe(expected);
    }
    await act(async () => host.emit("tervane://close-requested", null));
    await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
    expect(host.callsOf("plugin:window|destroy")).toHaveLength(1);
  });
});

describe("platform store", () => {
  it("marks itself loaded without reading anything else when capabilities fail", async () => {
    const host = backend().fail("get_platform_capabilities", "no capabilities");
    await usePlatformStore.getState().load();
    expect(usePlatformStore.getState()).toMatchObject({ loaded: true, capabilities: null });
    expect(host.callsOf("list_terminals")).toHaveLength(0);
  });

  it("reads WSL when supported and records its failure", async () => {
    backend()
      .on("get_platform_capabilities", () => ({ supportsWsl: true }))
      .fail("get_wsl_distros", { code: "PROVIDER_UNSUPPORTED", message: "No WSL here.", retryable: false });
    await usePlatformStore.getState().load();
    expect(usePlatformStore.getState().wsl).toEqual({ available: false, distros: [], message: "No WSL here.", source: "unavailable" });
  });
});

describe("settings update", () => {
  it("puts the previous record back when the back end refuses the new one", async () => {
    const host = backend();
    await useSettingsStore.getState().load();
    host.fail("update_settings", { code: "INVALID_INPUT", message: "shell.sidebarWidth must be within 180..=520", retryable: false });
    const ok = await useSettingsStore.getState().mutate((draft) => {
      draft.appearance.theme = "light";
    });
    expect(ok).toBe(false);
    expect(useSettingsStore.getState()).toMatchObject({ settings, saving: false });
    expect(document.documentElement.dataset.theme).toBe("dark");
    expect(useNotificationStore.getState().notifications[0].description).toBe("shell.sidebarWidth must be within 180..=520 (INVALID_INPUT)");
  });
});

describe("window label", () => {
  it("comes from the host, else the address's window parameter, else main", () => {
    new MockHost("win-9").install();
    expect(readWindowLabel()).toBe("win-9");
    MockHost.uninstall();
    window.history.replaceState(null, "", "/?window=win-2");
    expect(readWindowLabel()).toBe("win-2");
    window.history.replaceState(null, "", "/");
    expect(readWindowLabel()).toBe("main");
  });
});

/** Lets the start's calls answer and the page draw what they bring. */
const settle = () => act(async () => await new Promise((resolve) => setTimeout(resolve, 20)));

/** The back end of a window with nothing remembered, whose first tab is Home. */
function browserBackend(): MockHost {
  const empty = { platform: "linux", home: "/home/ana", standardLocations: [], roots: [], favorites: [], recents: [], session: null };
  return backend()
    .on("get_browser_bootstrap", () => empty)
    .on("set_watched_paths", () => null);
}

describe("the window's first layout", () => {
  beforeEach(() => void (Element.prototype.scrollIntoView ??= () => undefined));

  it("is drawn once the folder named on the command line is its active tab, never the Home page before it", async () => {
    let answerLaunch: (request: unknown) => void = () => undefined;
    const host = browserBackend()
      .on("take_cli_request", () => new Promise((resolve) => (answerLaunch = resolve)))
      .on("resolve_path_input", ({ input }) => ({ provider: "local", path: input, display: "docs" }))
      .on("get_view_memory", () => null)
      .on("list_directory_stream", () => ({ items: 0, batches: 1, cancelled: false, skippedErrors: 0, elapsedMs: 1, firstBatchMs: 1 }));
    renderInPage(<AppShell />);
    const shell = await screen.findByTestId("app-shell");
    await settle();
    expect(host.callsOf("take_cli_request")).toHaveLength(1);
    expect(shell.parentElement?.classList.contains("invisible")).toBe(true);
    expect(screen.queryByText("Jump back into your folders and recent files.")).toBeNull();

    await act(async () => answerLaunch({ path: "/home/ana/docs", mode: "tab" }));
    await settle();
    expect(shell.parentElement?.classList.contains("invisible")).toBe(false);
    const { tabs, activeTabId } = useBrowserStore.getState();
    expect(tabs.find((tab) => tab.id === activeTabId)?.location.path).toBe("/home/ana/docs");
    expect(screen.queryByText("Jump back into your folders and recent files.")).toBeNull();
  });

  it("is drawn after a while when the launch request's path is slow to resolve", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    try {
      browserBackend()
        .on("take_cli_request", () => ({ path: "/net/slow", mode: "tab" }))
        .on("resolve_path_input", () => new Promise(() => undefined));
      renderInPage(<AppShell />);
      const shell = await screen.findByTestId("app-shell");
      await act(async () => void vi.advanceTimersByTime(LAUNCH_WAIT_MS - 100));
      expect(shell.parentElement?.classList.contains("invisible")).toBe(true);
      await act(async () => void vi.advanceTimersByTime(200));
      expect(shell.parentElement?.classList.contains("invisible")).toBe(false);
    } finally {
      vi.useRealTimers();
    }
  });

  it("is drawn when the launch request cannot be taken", async () => {
    browserBackend().fail("take_cli_request", { code: "INTERNAL", message: "gone", retryable: false });
    renderInPage(<AppShell />);
    const shell = await screen.findByTestId("app-shell");
    await settle();
    expect(shell.parentElement?.classList.contains("invisible")).toBe(false);
  });
});
