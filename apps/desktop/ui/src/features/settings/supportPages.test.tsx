import { act, fireEvent, screen, within } from "@testing-library/react";
import { beforeEach, describe, expect, it } from "vitest";
import { addMessages } from "../../i18n/translate";
import type { AppInfo, TagEntry } from "../../ipc/generated/records";
import type { PlatformCapabilities } from "../../ipc/types";
import { useNotificationStore } from "../../stores/notificationStore";
import { usePlatformStore } from "../../stores/platformStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { useTagsStore } from "../../stores/tagsStore";
import { useUiStore } from "../../stores/uiStore";
import { renderInPage } from "../../test/render";
import { integrationsMessages } from "./integrationsMessages";
import { SettingsDialog } from "./SettingsDialog";
import { defaultSettings, settingsHost } from "./testSettings";

addMessages(integrationsMessages);

const settled = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));

function openOn(page: string) {
  const backend = settingsHost(defaultSettings());
  renderInPage(<SettingsDialog />);
  act(() => useUiStore.getState().openSettings(page));
  return { ...backend, dialog: screen.getByRole("dialog", { name: "Settings" }) };
}

const tag = (id: string, name: string): TagEntry => ({ id, name, color: "#ff3b30", builtin: false, count: 1 });
const titles = () => useNotificationStore.getState().notifications.map((n) => n.title);

beforeEach(() => {
  useUiStore.getState().closeSettings();
  useNotificationStore.getState().clear();
  useTagsStore.setState({ tags: [], revision: 0 });
  usePlatformStore.setState({ capabilities: null });
});

describe("the Tags page", () => {
  it("exports and imports the default document, shows the counts, and the tag list follows the import", async () => {
    const { host, dialog } = openOn("tags");
    const summary = { path: "/cfg/tags-export.json", tags: 7, assignments: 1, comments: 2, skipped: 0 };
    let listed: TagEntry[] = [tag("red", "Red")];
    host.on("export_tags", () => summary);
    host.on("import_tags", () => {
      listed = [tag("red", "Red"), tag("t1", "Imported")];
      return { ...summary, skipped: 3 };
    });
    host.on("list_tags", () => listed);
    host.on("set_tags", () => ({ updated: 0, portableWritten: 0, portableSkipped: 0, canUndo: false }));
    expect(within(dialog).getByRole("switch", { name: /Store tags and comments in file metadata/ })).toBeTruthy();

    fireEvent.click(within(dialog).getByRole("button", { name: "Export tags" }));
    expect((within(dialog).getByRole("button", { name: "Import tags" }) as HTMLButtonElement).disabled).toBe(true);
    await settled();
    expect(host.callsOf("export_tags")[0].args).toEqual({ path: null });
    const outcome = () => within(dialog).getByTestId("tag-transfer-outcome").textContent;
    expect(outcome()).toBe("Tags exported to /cfg/tags-export.json7 tags · 1 assignment · 2 comments");

    const revision = useTagsStore.getState().revision;
    fireEvent.click(within(dialog).getByRole("button", { name: "Import tags" }));
    await settled();
    await settled();
    expect(host.callsOf("import_tags")[0].args).toEqual({ path: null });
    expect(outcome()).toBe("Tags imported from /cfg/tags-export.json7 tags · 1 assignment · 2 comments · 3 skipped");
    expect(useTagsStore.getState().tags.map((entry) => entry.name)).toEqual(["Red", "Imported"]);
    expect(useTagsStore.getState().revision).toBe(revision + 1);
    expect(titles()).toEqual(["Tags exported to /cfg/tags-export.json", "Tags imported from /cfg/tags-export.json"]);
  });

  it("shows a refused import with its reason and leaves the tag list alone", async () => {
    const { host, dialog } = openOn("tags");
    host.fail("import_tags", {
      code: "INVALID_INPUT",
      message: "The tag export file is not valid JSON.",
      detail: "expected value at line 1 column 1",
      retryable: false,
    });
    fireEvent.click(within(dialog).getByRole("button", { name: "Import tags" }));
    await settled();
    const outcome = within(dialog).getByTestId("tag-transfer-outcome");
    expect(outcome.textContent).toBe("Could not import tagsThe tag export file is not valid JSON.expected value at line 1 column 1");
    expect(useTagsStore.getState().revision).toBe(0);
    expect(titles()).toEqual(["Could not import tags"]);
    expect((within(dialog).getByRole("button", { name: "Import tags" }) as HTMLButtonElement).disabled).toBe(false);
  });
});

describe("the About page", () => {
  const info = {
    name: "Tervane",
    version: "1.3.2",
    developer: "Ada Maker",
    websiteUrl: "https://tervane.example/",
    portfolioUrl: "https://ada.example/work",
    license: "MIT",
    globalShortcut: "Super+Shift+E",
    repositoryUrl: "https://github.com/o/n",
    packaged: false,
  } as AppInfo;

  it("shows the program's identity, opens its links through the allow-list and the logs folder", async () => {
    const { host, dialog } = openOn("about");
    act(() => useSettingsStore.setState({ appInfo: info }));
    host.on("open_external_url", () => null);
    host.on("open_logs_folder", () => null);
    const identity = within(dialog).getByTestId("about-identity");
    const rows = within(identity)
      .getAllByRole("term")
      .map((term) => [term.textContent, term.nextElementSibling?.textContent]);
    expect(within(identity).getByRole("heading", { name: "Tervane" })).toBeTruthy();
    expect(identity.textContent).toContain("Version 1.3.2");
    expect(rows).toEqual([
      ["Developer", "Ada Maker"],
      ["Website", "tervane.example/"],
      ["Developer's page", "ada.example/work"],
      ["License", "MIT"],
      ["Global shortcut", "Super+Shift+E"],
    ]);
    fireEvent.click(within(identity).getByRole("button", { name: "ada.example/work" }));
    fireEvent.click(within(identity).getByRole("button", { name: "Open logs folder" }));
    await settled();
    expect(host.callsOf("open_external_url").map((call) => call.args)).toEqual([{ url: "https://ada.example/work" }]);
    expect(host.callsOf("open_logs_folder")).toHaveLength(1);
    expect(within(dialog).getByRole("heading", { name: "Updates" })).toBeTruthy();
  });

  it("falls back to the repository for the site, leaves out a page not published, and shows a refused link", async () => {
    const { host, dialog } = openOn("about");
    act(() => useSettingsStore.setState({ appInfo: { ...info, websiteUrl: "", portfolioUrl: "" } }));
    host.fail("open_external_url", { code: "INVALID_INPUT", message: "This link host is not on the allowed list.", retryable: false });
    const identity = within(dialog).getByTestId("about-identity");
    expect(within(identity).queryByText("Developer's page")).toBeNull();
    fireEvent.click(within(identity).getByRole("button", { name: "github.com/o/n" }));
    await settled();
    expect(useNotificationStore.getState().notifications.map((n) => n.description)).toEqual(["This link host is not on the allowed list. (INVALID_INPUT)"]);
  });
});

describe("the Integrations page's flash switch", () => {
  it.each([
    [true, true],
    [false, false],
  ])("follows whether the window can ask for attention (%s)", (supportsFlashWindow, shown) => {
    usePlatformStore.setState({
      capabilities: { platform: "linux", family: "unix", supportsOsNotifications: true, supportsFlashWindow } as PlatformCapabilities,
    });
    const { host, dialog } = openOn("integrations");
    host
      .on("list_terminals", () => [])
      .on("list_editors", () => [])
      .on("get_shell_extension_status", () => null);
    const flash = within(dialog).queryByRole("switch", { name: "Flash the taskbar when a background job finishes" });
    expect(flash !== null).toBe(shown);
    expect(within(dialog).queryByRole("switch", { name: "Show taskbar progress during file operations" })).toBeNull();
  });
});

describe("the Advanced page", () => {
  it("opens the logs folder and clears the recents after the confirmation", async () => {
    const { host, dialog } = openOn("advanced");
    host.on("open_logs_folder", () => null).on("clear_recents", () => []);
    fireEvent.click(within(dialog).getByRole("button", { name: "Open logs folder" }));
    fireEvent.click(within(dialog).getByRole("button", { name: "Clear recent items" }));
    expect(host.callsOf("clear_recents")).toHaveLength(0);
    fireEvent.click(screen.getByRole("button", { name: "Clear recents" }));
    await settled();
    expect(host.callsOf("open_logs_folder")).toHaveLength(1);
    expect(host.callsOf("clear_recents")).toHaveLength(1);
  });
});
