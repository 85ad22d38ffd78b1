import { act, fireEvent, screen, within } from "@testing-library/react";
import { beforeEach, describe, expect, it } from "vitest";
import type { Settings } from "../ipc/generated/records";
import { defaultSettings, lastUpdate, settingsHost } from "../features/settings/testSettings";
import { useBrowserStore } from "../stores/browserStore";
import { useNotificationStore } from "../stores/notificationStore";
import { useSettingsStore } from "../stores/settingsStore";
import { renderInPage } from "../test/render";
import { FirstRunSetup } from "./FirstRunSetup";

const settled = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));

function stored(edit: (settings: Settings) => void = () => undefined): Settings {
  const settings = defaultSettings();
  edit(settings);
  return settings;
}

beforeEach(() => {
  useNotificationStore.getState().clear();
  useBrowserStore.setState({ home: "/home/ada", standardLocations: [{ id: "home", label: "Home", path: "/home/ada" }] });
});

describe("the first-run setup", () => {
  it.each([
    ["an earlier configuration", false, false],
    ["a finished setup", true, true],
  ])("stays away on %s", (_name, firstRun, completed) => {
    settingsHost(
      stored((s) => void (s.general.onboardingCompleted = completed)),
      { firstRun },
    );
    renderInPage(<FirstRunSetup />);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("starts from the current settings, adds Home to the index, then writes every choice in one update", async () => {
    const { host, state } = settingsHost(
      stored((s) => {
        s.search.indexedLocations = ["/srv"];
        s.nearbyTransfer.discoverable = true;
      }),
      { firstRun: true },
    );
    // As the back end does: the added location is mirrored into the stored settings.
    host.on("add_index_location", (args) => {
      state.stored.search.indexedLocations.push(args.path as string);
      return {};
    });
    renderInPage(<FirstRunSetup />);
    const setup = screen.getByRole("dialog", { name: "Welcome to Tervane" });
    expect(within(setup).getByText("What's new in 1.3.2")).toBeTruthy();
    const home = within(setup).getByLabelText("Add my Home folder to the local search index (optional)") as HTMLInputElement;
    expect(home.checked).toBe(true);

    fireEvent.click(within(setup).getByLabelText("macOS-style"));
    fireEvent.click(within(setup).getByLabelText("Dark"));
    fireEvent.click(within(setup).getByLabelText("Make this device discoverable for Nearby Transfer (optional)"));
    expect(host.callsOf("update_settings")).toHaveLength(0);

    fireEvent.click(within(setup).getByRole("button", { name: "Finish setup" }));
    expect((within(setup).getByRole("button", { name: "Skip for now" }) as HTMLButtonElement).disabled).toBe(true);
    await settled();
    expect(host.calls.map((call) => call.command)).toEqual(["add_index_location", "get_settings", "update_settings"]);
    expect(host.callsOf("add_index_location")[0].args).toEqual({ path: "/home/ada" });
    expect(lastUpdate(host)).toEqual(
      stored((s) => {
        s.search.indexedLocations = ["/srv", "/home/ada"];
        s.general.keyboardPreset = "macos-style";
        s.appearance.theme = "dark";
        s.nearbyTransfer.discoverable = false;
        s.general.onboardingCompleted = true;
      }),
    );
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("shows a failed index addition and finishes all the same", async () => {
    const { host } = settingsHost(stored(), { firstRun: true });
    host.fail("add_index_location", { code: "NOT_FOUND", message: "The item could not be found.", retryable: false });
    renderInPage(<FirstRunSetup />);
    const setup = screen.getByRole("dialog", { name: "Welcome to Tervane" });
    fireEvent.click(within(setup).getByLabelText("Add my Home folder to the local search index (optional)"));
    fireEvent.click(within(setup).getByRole("button", { name: "Finish setup" }));
    await settled();
    expect(useNotificationStore.getState().notifications.map((n) => n.description)).toEqual(["The item could not be found. (NOT_FOUND)"]);
    expect(lastUpdate(host)?.general.onboardingCompleted).toBe(true);
  });

  it.each([
    ["Skip for now", (setup: HTMLElement) => fireEvent.click(within(setup).getByRole("button", { name: "Skip for now" }))],
    ["Escape", (setup: HTMLElement) => fireEvent.keyDown(setup, { key: "Escape" })],
  ])("%s writes only that the setup is done", async (_name, leave) => {
    const { host } = settingsHost(stored(), { firstRun: true });
    renderInPage(<FirstRunSetup />);
    const setup = screen.getByRole("dialog", { name: "Welcome to Tervane" });
    fireEvent.click(within(setup).getByLabelText("Dark"));
    fireEvent.click(within(setup).getByLabelText("Add my Home folder to the local search index (optional)"));
    leave(setup);
    await settled();
    expect(host.callsOf("add_index_location")).toHaveLength(0);
    expect(host.callsOf("update_settings")).toHaveLength(1);
    expect(lastUpdate(host)).toEqual(stored((s) => void (s.general.onboardingCompleted = true)));
    expect(screen.queryByRole("dialog")).toBeNull();

    // Resetting every setting clears the mark in the same run; the setup stays away.
    await act(() => useSettingsStore.getState().resetSection(null));
    expect(useSettingsStore.getState().settings?.general.onboardingCompleted).toBe(false);
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});
