import { act, fireEvent, screen, within } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { runAction } from "../../actions/registry";
import type { AppInfo } from "../../ipc/generated/records";
import { useNotificationStore } from "../../stores/notificationStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { useUiStore } from "../../stores/uiStore";
import { renderInPage } from "../../test/render";
import { defaultSettings, settingsHost } from "../settings/testSettings";
import { HelpDialog } from "./HelpDialog";

const settled = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));

beforeEach(() => {
  useUiStore.getState().closeHelp();
  useNotificationStore.getState().clear();
});

describe("the Help dialog", () => {
  it("opens on the guide for Help, opens the logs folder, exports and copies the diagnostics path, and leaves through the allow-list", async () => {
    const { host } = settingsHost(defaultSettings());
    useSettingsStore.setState({
      appInfo: {
        name: "Tervane",
        version: "1.3.2",
        globalShortcut: "Super+Shift+E",
        repositoryUrl: "https://github.com/o/n",
        releasesUrl: "https://github.com/o/n/releases",
        issuesUrl: "https://github.com/o/n/issues/new/choose",
      } as AppInfo,
    });
    host.on("open_logs_folder", () => null);
    host.on("export_diagnostics_command", () => ({ path: "/data/diagnostics/tervane-diagnostics-5.zip", files: 3, bytes: 900 }));
    host.on("open_external_url", () => null);
    const writeText = vi.fn(() => Promise.resolve());
    Object.defineProperty(navigator, "clipboard", { value: { writeText }, configurable: true });
    renderInPage(<HelpDialog />);
    runAction("help", { tabId: "", paths: [], recordId: "guide" });
    await settled();
    const help = screen.getByRole("dialog", { name: "Help" });
    expect(within(help).getByRole("tab", { name: "Guide" }).getAttribute("aria-selected")).toBe("true");

    fireEvent.click(within(help).getByRole("button", { name: "Open logs folder" }));
    fireEvent.click(within(help).getByRole("button", { name: "Export diagnostics" }));
    await settled();
    expect(host.callsOf("open_logs_folder")).toHaveLength(1);
    expect(within(help).getByTestId("diagnostics-path").textContent).toBe("/data/diagnostics/tervane-diagnostics-5.zip");
    fireEvent.click(within(help).getByRole("button", { name: "Copy path" }));
    await settled();
    expect(writeText).toHaveBeenCalledWith("/data/diagnostics/tervane-diagnostics-5.zip");

    fireEvent.click(within(help).getByRole("button", { name: "Report a bug" }));
    await settled();
    expect(host.callsOf("open_external_url").map((call) => call.args)).toEqual([{ url: "https://github.com/o/n/issues/new/choose" }]);

    act(() => useUiStore.getState().openHelp("shortcuts"));
    expect(within(help).getByTestId("help-shortcuts")).toBeTruthy();
    expect(within(help).queryByTestId("help-guide")).toBeNull();
  });

  it("shows a logs folder that cannot be opened as an error", async () => {
    const { host } = settingsHost(defaultSettings());
    host.fail("open_logs_folder", { code: "NOT_FOUND", message: "The item was not found.", retryable: false });
    renderInPage(<HelpDialog />);
    act(() => useUiStore.getState().openHelp("guide"));
    fireEvent.click(screen.getByRole("button", { name: "Open logs folder" }));
    await settled();
    expect(useNotificationStore.getState().notifications.map((n) => n.description)).toEqual(["The item was not found. (NOT_FOUND)"]);
  });
});
