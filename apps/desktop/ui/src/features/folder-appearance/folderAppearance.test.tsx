import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { MockHost } from "../../bridge/mockHost";
import { addMessages } from "../../i18n/translate";
import type { DriveInfo } from "../../ipc/generated/records";
import { useBrowserStore } from "../../stores/browserStore";
import { useUiStore } from "../../stores/uiStore";
import { renderInPage } from "../../test/render";
import { FolderAppearanceDialog } from "./FolderAppearanceDialog";
import { offersDesktopIni } from "./folderAppearance";
import { folderAppearanceMessages } from "./messages";

addMessages(folderAppearanceMessages);

const flush = () => act(async () => await new Promise((resolve) => setTimeout(resolve, 0)));
const drive = (mountPoint: string, fsType: string) => ({ mountPoint, fsType }) as DriveInfo;

let host: MockHost;
let drives: DriveInfo[];
beforeEach(() => {
  drives = [];
  useBrowserStore.setState({ platform: "linux", tabs: [] });
  host = new MockHost()
    .install()
    .on("list_drives", () => drives)
    .on("get_file_info", () => [{ path: "/d/one", name: "one", kind: "folder", folderCustomization: { color: "#30a46c", label: "Work", icon: "★" } }])
    .on("set_folder_customization", (args) => args)
    .on("apply_desktop_ini_icon", () => null);
});
afterEach(() => {
  act(() => useUiStore.getState().closeFolderAppearance());
  MockHost.uninstall();
});

describe("the folder appearance dialog", () => {
  it("writes one call per folder with the colour, the trimmed label and the glyph", async () => {
    renderInPage(<FolderAppearanceDialog />);
    act(() => useUiStore.getState().openFolderAppearance(["/d/one", "/d/two"]));
    await flush();
    const dialog = screen.getByRole("dialog", { name: "Folder color & icon" });
    fireEvent.click(within(dialog).getByRole("radio", { name: "Color #0090ff" }));
    fireEvent.change(within(dialog).getByRole("textbox", { name: "Label" }), { target: { value: "  Projects " } });
    fireEvent.click(within(dialog).getByRole("radio", { name: "Icon ♥" }));
    fireEvent.click(within(dialog).getByRole("button", { name: "Save" }));
    await flush();
    expect(host.callsOf("set_folder_customization").map((call) => call.args)).toEqual([
      { path: "/d/one", color: "#0090ff", label: "Projects", icon: "♥" },
      { path: "/d/two", color: "#0090ff", label: "Projects", icon: "♥" },
    ]);
    expect(screen.queryByRole("dialog")).toBeNull();
    // Several folders start empty: nothing was read for them.
    expect(host.callsOf("get_file_info")).toHaveLength(0);
  });

  it("starts from one folder's stored look and clears a field left empty", async () => {
    renderInPage(<FolderAppearanceDialog />);
    act(() => useUiStore.getState().openFolderAppearance(["/d/one"]));
    await flush();
    const dialog = screen.getByRole("dialog", { name: "Folder color & icon" });
    expect(within(dialog).getByRole("radio", { name: "Color #30a46c" }).getAttribute("aria-checked")).toBe("true");
    fireEvent.click(within(dialog).getAllByRole("radio", { name: "None" })[0]);
    fireEvent.change(within(dialog).getByRole("textbox", { name: "Label" }), { target: { value: "   " } });
    fireEvent.click(within(dialog).getByRole("button", { name: "Save" }));
    await flush();
    expect(host.callsOf("set_folder_customization").map((call) => call.args)).toEqual([{ path: "/d/one", color: null, label: null, icon: "★" }]);
  });

  it("shows the back end's refusal and keeps the dialog open", async () => {
    host.on("set_folder_customization", () =>
      Promise.reject({ code: "INVALID_INPUT", message: "Folder colors must be #rrggbb hex values.", retryable: false }),
    );
    renderInPage(<FolderAppearanceDialog />);
    act(() => useUiStore.getState().openFolderAppearance(["/d/one", "/d/two"]));
    await flush();
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    await flush();
    expect(screen.getByText("Folder colors must be #rrggbb hex values.")).toBeTruthy();
    expect(screen.getByRole("dialog", { name: "Folder color & icon" })).toBeTruthy();
  });

  it("sets the Windows folder icon of each folder on a volume Windows reads", async () => {
    drives = [drive("/", "ext4"), drive("/media/u/USB", "vfat")];
    renderInPage(<FolderAppearanceDialog />);
    act(() => useUiStore.getState().openFolderAppearance(["/media/u/USB/a", "/media/u/USB/b"]));
    await flush();
    fireEvent.change(screen.getByRole("textbox", { name: "Icon file" }), { target: { value: "/media/u/USB/folder.ico" } });
    fireEvent.click(screen.getByRole("button", { name: "Set icon" }));
    await flush();
    expect(host.callsOf("apply_desktop_ini_icon").map((call) => call.args)).toEqual([
      { folder: "/media/u/USB/a", iconPath: "/media/u/USB/folder.ico" },
      { folder: "/media/u/USB/b", iconPath: "/media/u/USB/folder.ico" },
    ]);
  });

  it.each<[string, string[], DriveInfo[], string, boolean]>([
    ["a folder on an ext4 root", ["/home/u/a"], [drive("/", "ext4")], "linux", false],
    ["a folder on an NTFS disk", ["/mnt/win/Users"], [drive("/", "ext4"), drive("/mnt/win", "ntfs3")], "linux", true],
    ["a folder on an exFAT stick mounted inside a Linux disk", ["/media/u/STICK/x"], [drive("/media/u/STICK", "exfat"), drive("/", "btrfs")], "linux", true],
    ["a name that only starts like the mount point", ["/mnt/windows/x"], [drive("/mnt/win", "ntfs"), drive("/", "ext4")], "linux", false],
    ["one folder on FAT and one on ext4", ["/media/u/USB/a", "/home/u/b"], [drive("/", "ext4"), drive("/media/u/USB", "vfat")], "linux", false],
    ["any folder on Windows", ["C:\\Users\\u"], [], "windows", true],
  ])("offers the desktop.ini icon for %s: %s", (_, paths, listed, platform, offered) => {
    expect(offersDesktopIni(paths, listed, platform)).toBe(offered);
  });
});
