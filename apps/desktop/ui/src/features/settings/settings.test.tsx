import { act, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { beforeEach, describe, expect, it } from "vitest";
import type { BrowserTab } from "../../model/tab";
import type { Settings } from "../../ipc/generated/records";
import type { PlatformCapabilities } from "../../ipc/types";
import { useBrowserStore } from "../../stores/browserStore";
import { useNotificationStore } from "../../stores/notificationStore";
import { usePlatformStore } from "../../stores/platformStore";
import { useUiStore } from "../../stores/uiStore";
import { renderInPage } from "../../test/render";
import { comboFromEvent, isValidCombo } from "../../model/keybindings";
import { SettingsDialog } from "./SettingsDialog";
import { defaultSettings, lastUpdate, settingsHost } from "./testSettings";
import { useWindowKeys } from "../keyboard/useWindowKeys";

const settled = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));

function withChange(edit: (settings: Settings) => void): Settings {
  const settings = defaultSettings();
  edit(settings);
  return settings;
}

function ShortcutAndDialog() {
  useWindowKeys();
  return <SettingsDialog />;
}

/** The dialog open on `page` over a host holding `settings`. */
function openOn(page: string, settings: Settings = defaultSettings()) {
  const backend = settingsHost(settings);
  renderInPage(<ShortcutAndDialog />);
  act(() => useUiStore.getState().openSettings(page));
  return { ...backend, dialog: screen.getByRole("dialog", { name: "Settings" }) };
}

beforeEach(() => {
  useUiStore.getState().closeSettings();
  useNotificationStore.getState().clear();
});

describe("the dialog frame", () => {
  it.each([
    ["keybindings", "Keybindings"],
    ["cloud", "Cloud & Network"],
    ["no-such-page", "Appearance"],
  ])("opens on the page asked for (%s)", (asked, heading) => {
    const { dialog } = openOn(asked);
    expect(within(within(dialog).getByTestId("settings-page")).getByRole("heading", { level: 2 }).textContent).toBe(heading);
    const navigation = within(dialog).getByRole("navigation", { name: "Settings sections" });
    expect(within(navigation).getAllByRole("button")).toHaveLength(18);
    expect(within(navigation).getByRole("button", { name: heading }).getAttribute("aria-current")).toBe("page");
  });

  it("opens with Ctrl+, and not while typing in a field", () => {
    settingsHost(defaultSettings());
    renderInPage(
      <>
        <input aria-label="typing here" />
        <ShortcutAndDialog />
      </>,
    );
    fireEvent.keyDown(screen.getByLabelText("typing here"), { key: ",", ctrlKey: true });
    expect(screen.queryByRole("dialog")).toBeNull();
    fireEvent.keyDown(window, { key: ",", ctrlKey: true });
    expect(screen.getByRole("dialog", { name: "Settings" })).toBeTruthy();
  });
});

describe("controls write through update_settings at once", () => {
  it.each<[string, string, (dialog: HTMLElement) => void, (settings: Settings) => void]>([
    ["appearance", "a theme radio", (d) => fireEvent.click(within(d).getByLabelText("Dark")), (s) => void (s.appearance.theme = "dark")],
    ["appearance", "the density", (d) => fireEvent.click(within(d).getByLabelText("Compact")), (s) => void (s.appearance.density = "compact")],
    [
      "appearance",
      "the accent picker",
      (d) => fireEvent.input(within(d).getByLabelText("Pick a custom accent color"), { target: { value: "#112233" } }),
      (s) => void (s.appearance.accent = "#112233"),
    ],
    [
      "general",
      "a switch",
      (d) => fireEvent.click(within(d).getByRole("switch", { name: "Restore previous windows and tabs on launch" })),
      (s) => void (s.general.restoreSession = false),
    ],
    [
      "general",
      "a number field",
      (d) => fireEvent.change(within(d).getByLabelText("Automatically remove Trash items after (days, 0 = never)"), { target: { value: "45" } }),
      (s) => void (s.general.trashAutoPurgeDays = 45),
    ],
    [
      "general",
      "a file-operation switch",
      (d) => fireEvent.click(within(d).getByRole("switch", { name: "Verify copied files (slower, catches corruption)" })),
      (s) => void (s.operations.verifyCopy = true),
    ],
    [
      "views",
      "a sidebar key on the Views page",
      (d) => fireEvent.click(within(d).getByRole("switch", { name: "Show path bar" })),
      (s) => void (s.sidebar.pathBarEnabled = true),
    ],
    [
      "sidebar",
      "a sidebar switch",
      (d) => fireEvent.click(within(d).getByRole("switch", { name: "Show Linux (WSL)" })),
      (s) => void (s.sidebar.showWsl = false),
    ],
    [
      "sidebar",
      "a section move",
      (d) => fireEvent.click(within(d).getByRole("button", { name: "Move Trash up" })),
      (s) => void (s.sidebar.sectionOrder = ["favorites", "quick", "locations", "tags", "trash", "smartFolders", "bookmarks"]),
    ],
    [
      "toolbar",
      "unticking an item",
      (d) => fireEvent.click(within(d).getByLabelText("Show Quick Look in the toolbar")),
      (s) => void (s.shell.toolbarItems = s.shell.toolbarItems.filter((item) => item !== "quickLook")),
    ],
    [
      "advanced",
      "an advanced switch",
      (d) => fireEvent.click(within(d).getByRole("switch", { name: "Show debug overlay" })),
      (s) => void (s.advanced.debugOverlay = true),
    ],
  ])("on %s: %s", async (page, _control, act, edit) => {
    const { host, dialog } = openOn(page);
    act(dialog);
    await settled();
    expect(host.callsOf("update_settings")).toHaveLength(1);
    expect(lastUpdate(host)).toEqual(withChange(edit));
  });

  it("moves the font scale slider and grows the page before the answer arrives", async () => {
    const { host, dialog } = openOn("appearance");
    let answer: (value: unknown) => void = () => undefined;
    host.on("update_settings", (args) => new Promise((resolve) => (answer = () => resolve(args.settings))));
    fireEvent.change(within(dialog).getByRole("slider"), { target: { value: "110" } });
    expect(lastUpdate(host)?.appearance.fontScale).toBe(1.1);
    expect(document.documentElement.style.getPropertyValue("--font-scale")).toBe("1.1");
    expect(within(dialog).getByText("Saving…")).toBeTruthy();
    answer(null);
    await settled();
    expect(within(dialog).getByText("Settings saved")).toBeTruthy();
  });

  it("sends no empty number, and shows the stored value again after a refused one", async () => {
    const { host, state, dialog } = openOn("general");
    const delay = within(dialog).getByLabelText("Spring-load delay (ms)") as HTMLInputElement;
    fireEvent.change(delay, { target: { value: "" } });
    await settled();
    expect(host.callsOf("update_settings")).toHaveLength(0);

    state.refuse = { code: "INVALID_INPUT", message: "Settings validation failed.", detail: "general.springLoadDelayMs must be 200..=2000", retryable: false };
    fireEvent.change(delay, { target: { value: "100" } });
    expect(lastUpdate(host)?.general.springLoadDelayMs).toBe(100);
    await settled();
    expect(delay.value).toBe("600");
    const [toast] = useNotificationStore.getState().notifications;
    expect(toast.description).toBe("Settings validation failed. (INVALID_INPUT)");
    expect(toast.detail).toBe("general.springLoadDelayMs must be 200..=2000");
  });

  it("turns protected files off with hidden items, in one update", async () => {
    const { host, dialog } = openOn(
      "views",
      withChange((s) => {
        s.views.showHidden = true;
        s.views.showProtectedOsFiles = true;
      }),
    );
    expect(within(dialog).queryByText("Protected operating system files remain hidden")).toBeNull();
    fireEvent.click(within(dialog).getByRole("switch", { name: "Show hidden items" }));
    await settled();
    expect(host.callsOf("update_settings")).toHaveLength(1);
    expect(lastUpdate(host)?.views).toMatchObject({ showHidden: false, showProtectedOsFiles: false });
    expect(
      within(dialog)
        .getByRole("switch", { name: /^Show protected operating system files/ })
        .hasAttribute("disabled"),
    ).toBe(true);
  });

  it("lists a stored section order of trash, trash, unknown as Trash and then the defaults", () => {
    const { dialog } = openOn(
      "sidebar",
      withChange((s) => void (s.sidebar.sectionOrder = ["trash", "trash", "unknown"])),
    );
    const names = within(dialog)
      .getAllByRole("button", { name: /^Move .* down$/ })
      .map((button) => button.getAttribute("aria-label"));
    expect(names).toEqual(["Trash", "Favorites", "Quick Access", "Locations", "Tags", "Smart Folders", "Bookmarks"].map((n) => `Move ${n} down`));
    expect(within(dialog).getByRole("button", { name: "Move Trash up" }).hasAttribute("disabled")).toBe(true);
    expect(within(dialog).getByRole("button", { name: "Move Bookmarks down" }).hasAttribute("disabled")).toBe(true);
  });

  it("appends a ticked hidden toolbar item after the last visible one, and resets the bar in one change", async () => {
    const { host, dialog } = openOn(
      "toolbar",
      withChange((s) => void (s.shell.toolbarItems = ["settings", "new", "bogus", "new"])),
    );
    fireEvent.click(within(dialog).getByLabelText("Show Power tools in the toolbar"));
    await settled();
    expect(lastUpdate(host)?.shell.toolbarItems).toEqual(["settings", "new", "powerTools"]);

    fireEvent.click(within(dialog).getByRole("button", { name: "Reset to default" }));
    await settled();
    expect(host.callsOf("update_settings")).toHaveLength(2);
    expect(lastUpdate(host)).toEqual(defaultSettings());
  });
});

describe("keybindings", () => {
  it.each([
    ["Ctrl+Shift+P", true],
    ["cmd+option+shift+f24", true],
    ["Ctrl+[", true],
    ["PageDown", true],
    ["F25", false],
    ["Ctrl+Shift", false],
    ["Ctrl+A+B", false],
    ["Ctrl++", false],
    ["", false],
    ["Ctrl+é", false],
  ])("%s is valid: %s", (combo, valid) => {
    expect(isValidCombo(combo)).toBe(valid);
  });

  it.each([
    [{ key: "k", ctrlKey: true }, "Ctrl+K"],
    [{ key: "p", metaKey: true, shiftKey: true }, "Ctrl+Shift+P"],
    [{ key: " ", altKey: true }, "Alt+Space"],
    [{ key: "ArrowLeft", altKey: true, shiftKey: true }, "Alt+Shift+ArrowLeft"],
    [{ key: "Shift", shiftKey: true }, "Shift"],
  ])("writes a key press as a combination", (press, combo) => {
    expect(comboFromEvent({ ctrlKey: false, metaKey: false, altKey: false, shiftKey: false, ...press })).toBe(combo);
  });

  it("records Ctrl+K after ignoring Shift alone, and Escape ends a recording", async () => {
    const { host, dialog } = openOn("keybindings");
    const [record] = within(dialog).getAllByRole("button", { name: "Record" });
    fireEvent.click(record);
    expect(within(dialog).getByRole("button", { name: "Press keys…" })).toBeTruthy();
    fireEvent.keyDown(window, { key: "Shift", shiftKey: true });
    expect(host.callsOf("update_settings")).toHaveLength(0);
    fireEvent.keyDown(window, { key: "k", ctrlKey: true });
    await settled();
    expect(lastUpdate(host)?.extras.keybindings).toEqual([{ action: "commandPalette", combo: "Ctrl+K" }]);
    expect(within(dialog).queryByRole("button", { name: "Press keys…" })).toBeNull();

    fireEvent.click(within(dialog).getAllByRole("button", { name: "Record" })[1]);
    fireEvent.keyDown(window, { key: "Escape" });
    expect(within(dialog).queryByRole("button", { name: "Press keys…" })).toBeNull();
    expect(host.callsOf("update_settings")).toHaveLength(1);
  });

  it("writes typed combinations, refuses invalid ones, and removes an override with empty text or Reset", async () => {
    const stored = withChange(
      (s) =>
        void (s.extras.keybindings = [
          { action: "rename", combo: "F3" },
          { action: "copy", combo: "Ctrl+Q" },
        ]),
    );
    const { host, dialog } = openOn("keybindings", stored);
    const rename = within(dialog).getByLabelText("Shortcut for Rename") as HTMLInputElement;
    expect(rename.value).toBe("F3");
    expect((within(dialog).getByLabelText("Shortcut for Pin/unpin tab") as HTMLInputElement).value).toBe("");

    fireEvent.change(rename, { target: { value: "Ctrl+" } });
    expect(within(dialog).getByText("That key combination is not valid.")).toBeTruthy();
    expect(host.callsOf("update_settings")).toHaveLength(0);

    fireEvent.change(rename, { target: { value: "Alt+R" } });
    await settled();
    expect(lastUpdate(host)?.extras.keybindings).toEqual([
      { action: "copy", combo: "Ctrl+Q" },
      { action: "rename", combo: "Alt+R" },
    ]);

    fireEvent.change(within(dialog).getByLabelText("Shortcut for Copy"), { target: { value: "" } });
    await settled();
    expect(lastUpdate(host)?.extras.keybindings).toEqual([{ action: "rename", combo: "Alt+R" }]);
    expect((within(dialog).getByLabelText("Shortcut for Copy") as HTMLInputElement).value).toBe("Ctrl+C");
  });
});

describe("refused updates and resets", () => {
  it("puts the old value back and shows the error when an update is refused", async () => {
    const { host, state, dialog } = openOn("general");
    state.refuse = { code: "DISK_FULL", message: "There is not enough space on the destination drive.", retryable: true };
    const confirm = within(dialog).getByRole("switch", { name: "Confirm before emptying Trash" });
    fireEvent.click(confirm);
    expect(confirm.getAttribute("aria-checked")).toBe("false");
    await settled();
    expect(host.callsOf("update_settings")).toHaveLength(1);
    expect(confirm.getAttribute("aria-checked")).toBe("true");
    expect(useNotificationStore.getState().notifications.map((n) => n.description)).toEqual([
      "There is not enough space on the destination drive. (DISK_FULL)",
    ]);
  });

  it.each([
    ["keybindings", "extras"],
    ["toolbar", "shell"],
    ["nearby", "nearbyTransfer"],
    ["general", "general"],
  ])("Reset section on %s resets %s", async (page, section) => {
    const stored = withChange((s) => {
      s.extras.workspaces = [
        { id: "ws-1", name: "Work", tabs: [{ location: { provider: "home", path: "", display: "Home" }, title: "Home" }], activeIndex: 0 },
      ];
      s.general.confirmTrash = false;
    });
    const { host, dialog } = openOn(page, stored);
    fireEvent.click(within(dialog).getByRole("button", { name: "Reset section" }));
    await settled();
    expect(host.callsOf("reset_settings").map((call) => call.args)).toEqual([{ section }]);
    expect(host.callsOf("update_settings")).toHaveLength(0);
  });

  it.each(["cloud", "plugins", "providers", "about"])("has no section to reset on %s", (page) => {
    const { dialog } = openOn(page);
    expect(within(dialog).getByRole("button", { name: "Reset section" }).hasAttribute("disabled")).toBe(true);
  });

  it("resets everything only after the confirmation, and a closed dialog forgets the question", async () => {
    const { host, dialog } = openOn("views");
    fireEvent.click(within(dialog).getByRole("button", { name: "Reset all settings" }));
    expect(within(dialog).getByText("Reset every setting to its default value?")).toBeTruthy();
    expect(host.callsOf("reset_settings")).toHaveLength(0);

    act(() => useUiStore.getState().closeSettings());
    act(() => useUiStore.getState().openSettings("views"));
    const reopened = screen.getByRole("dialog", { name: "Settings" });
    expect(within(reopened).queryByText("Reset every setting to its default value?")).toBeNull();

    fireEvent.click(within(reopened).getByRole("button", { name: "Reset all settings" }));
    fireEvent.click(within(reopened).getByRole("button", { name: "Confirm reset all" }));
    await settled();
    expect(host.callsOf("reset_settings").map((call) => call.args)).toEqual([{ section: null }]);
  });
});

describe("the settings backup and diagnostics", () => {
  it("shows the exported file, and after an import the settings read again", async () => {
    const { host, dialog } = openOn("advanced");
    host.on("export_settings", () => ({ path: "/cfg/tervane-settings-export.json", bytes: 2048 }));
    host.on("import_settings", () => withChange((s) => void (s.views.showHidden = true)));
    host.on("get_settings", () => withChange((s) => void (s.views.showHidden = true)));

    fireEvent.click(within(dialog).getByRole("button", { name: "Export settings" }));
    expect((within(dialog).getByRole("button", { name: "Import settings" }) as HTMLButtonElement).disabled).toBe(true);
    await settled();
    expect(host.callsOf("export_settings")[0].args).toEqual({ path: null });
    expect(within(dialog).getByTestId("settings-backup-outcome").textContent).toBe("/cfg/tervane-settings-export.json");

    fireEvent.click(within(dialog).getByRole("button", { name: "Import settings" }));
    await settled();
    await settled();
    expect(host.callsOf("get_settings")).toHaveLength(1);
    expect(within(dialog).getByTestId("settings-backup-outcome").textContent).toBe("Settings imported successfully.");
    act(() => useUiStore.getState().openSettings("views"));
    expect(within(screen.getByRole("dialog")).getByRole("switch", { name: "Show hidden items" }).getAttribute("aria-checked")).toBe("true");
  });

  it("shows a failed import as an error and keeps the settings", async () => {
    const { host, dialog } = openOn("advanced");
    host.fail("import_settings", { code: "INVALID_INPUT", message: "Settings import failed: the file is not valid.", retryable: false });
    fireEvent.click(within(dialog).getByRole("button", { name: "Import settings" }));
    await settled();
    expect(host.callsOf("get_settings")).toHaveLength(0);
    expect(useNotificationStore.getState().notifications.map((n) => n.description)).toEqual(["Settings import failed: the file is not valid. (INVALID_INPUT)"]);
    expect(within(dialog).queryByTestId("settings-backup-outcome")).toBeNull();
  });
});

describe("the Extras page", () => {
  it("saves the primary pane's tabs as a workspace, empties the name, and removes a workspace by id", async () => {
    const tabs = [
      { id: "t1", pane: "primary", title: "Home", location: { provider: "home", path: "", display: "Home" }, viewMode: "details" },
      { id: "t2", pane: "primary", title: "src", location: { provider: "local", path: "/src", display: "/src" }, viewMode: "icons" },
    ] as unknown as BrowserTab[];
    useBrowserStore.setState({ tabs, activeTabId: "t2" });
    const kept = { id: "ws-1", name: "Kept", tabs: [{ location: { provider: "home" as const, path: "", display: "Home" }, title: "Home" }], activeIndex: 0 };
    const { host, dialog } = openOn(
      "extras",
      withChange((s) => void (s.extras.workspaces = [kept])),
    );

    const name = within(dialog).getByLabelText("Workspace name") as HTMLInputElement;
    fireEvent.change(name, { target: { value: "  Code  " } });
    fireEvent.click(within(dialog).getByRole("button", { name: "Save current tabs" }));
    await settled();
    const [, saved] = lastUpdate(host)?.extras.workspaces ?? [];
    expect(saved).toMatchObject({
      name: "Code",
      activeIndex: 1,
      tabs: [
        { location: { provider: "home", path: "", display: "Home" }, title: "Home", viewMode: "details" },
        { location: { provider: "local", path: "/src", display: "/src" }, title: "src", viewMode: "icons" },
      ],
    });
    expect(saved.id).toMatch(/^ws-\d+$/);
    expect(name.value).toBe("");
    expect(within(dialog).getByText("2 tabs")).toBeTruthy();

    fireEvent.click(within(dialog).getAllByRole("button", { name: "Remove" })[0]);
    await settled();
    expect(lastUpdate(host)?.extras.workspaces.map((w) => w.name)).toEqual(["Code"]);
  });
});

describe("the Integrations page", () => {
  it("says why folders stay with Tervane when no other file manager takes them", async () => {
    const active = { supported: true, active: true, currentHandler: "tervane.desktop", backupAvailable: false, explanation: "", method: "xdg-mime" };
    usePlatformStore.setState({
      capabilities: { platform: "linux", supportsDefaultFileManager: true, defaultFileManagerLabel: "Open folders with Tervane" } as PlatformCapabilities,
    });
    const message = "Folders still open with Tervane: no other file manager is installed.";
    settingsHost(defaultSettings())
      .host.on("list_terminals", () => [])
      .on("list_editors", () => [])
      .on("get_default_file_manager_status", () => active)
      .fail("set_default_file_manager", { code: "NOT_FOUND", message });
    renderInPage(<ShortcutAndDialog />);
    act(() => useUiStore.getState().openSettings("integrations"));
    const dialog = screen.getByRole("dialog", { name: "Settings" });
    const toggle = await within(dialog).findByRole("switch", { name: "Open folders with Tervane" });
    await waitFor(() => expect(toggle.getAttribute("aria-checked")).toBe("true"));
    fireEvent.click(toggle);
    expect((await within(dialog).findByTestId("default-file-manager-kept")).textContent).toContain(message);
    expect(toggle.getAttribute("aria-checked")).toBe("true");
    expect(useNotificationStore.getState().notifications).toEqual([]);
  });
});
