import { act, fireEvent, screen, within } from "@testing-library/react";
import { beforeEach, describe, expect, it } from "vitest";
import { MockHost } from "../../bridge/mockHost";
import type { DriveInfo } from "../../ipc/generated/records";
import type { Settings } from "../../ipc/types";
import { translate } from "../../i18n/translate";
import { localLocation } from "../../model/locations";
import { makeTab } from "../../model/tab";
import { defaultViewPrefs } from "../../model/viewPrefs";
import { resetProvidersStore, useProvidersStore } from "../../providers";
import { useBrowserStore } from "../../stores/browserStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { useUiStore } from "../../stores/uiStore";
import { useDragStore } from "../dnd/dragStore";
import { renderInPage } from "../../test/render";
import { giveElementsASize } from "../../test/viewport";
import { driveMenu } from "./driveMenu";
import { DriveRows } from "./DriveRows";
import { SidebarFolderTree } from "./SidebarFolderTree";
import { SidebarItem } from "./SidebarItem";

giveElementsASize();

const drive = (patch: Partial<DriveInfo> = {}): DriveInfo => ({
  id: "root",
  label: "System",
  name: "root",
  mountPoint: "/",
  mountLabel: "/",
  fsType: "ext4",
  kind: "fixed",
  mediaType: "ssd",
  device: "/dev/sda1",
  totalBytes: 100,
  freeBytes: 25,
  readOnly: false,
  removable: false,
  optical: false,
  network: false,
  ejectable: false,
  canUnmount: false,
  canMount: false,
  mountState: "mounted",
  source: "mounts",
  ...patch,
});

const folders = (parent: string, names: string[]) => names.map((name) => ({ name, path: parent === "/" ? `/${name}` : `${parent}/${name}` }));
const TREE: Record<string, string[]> = { "/": ["etc", "home"], "/home": ["ana"], "/home/ana": ["docs", "music"], "/home/ana/docs": [] };

let host: MockHost;

function setUp(active: string, sidebar: Partial<Settings["sidebar"]> = {}, showHidden = false) {
  host = new MockHost().install().on("list_child_folders", (args) => folders(args.path as string, TREE[args.path as string] ?? []));
  resetProvidersStore();
  useProvidersStore.setState({ drives: [drive()] });
  const tab = makeTab(
    { location: localLocation(active), history: [{ location: localLocation(active), selection: [], anchorId: null }] },
    defaultViewPrefs(null),
  );
  useBrowserStore.setState({ platform: "linux", tabs: [tab], activeTabId: tab.id, roots: [], initialized: true });
  useSettingsStore.setState({
    settings: { sidebar: { navigationTree: true, autoExpandCurrent: true, ...sidebar }, views: { showHidden } } as unknown as Settings,
  });
}

const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
const asked = () => host.callsOf("list_child_folders").map((call) => call.args.path);
const item = (name: string) => screen.getByRole("treeitem", { name });
const names = () => screen.getAllByRole("treeitem").map((row) => row.getAttribute("aria-label"));

describe("the folder tree", () => {
  beforeEach(() => localStorage.clear());

  it("asks for a folder's children once, when it is first expanded, and again for every loaded folder after a change of hidden items or a reload of the drives", async () => {
    setUp("/etc", { autoExpandCurrent: false });
    renderInPage(<SidebarFolderTree />);
    expect(screen.getByRole("tree", { name: "Folder tree" })).toBeTruthy();
    expect(asked()).toEqual([]);
    fireEvent.click(screen.getByRole("button", { name: "Expand System" }));
    await settle();
    expect(names()).toEqual(["System", "etc", "home"]);
    fireEvent.click(within(item("home")).getByRole("button", { name: "Expand home" }));
    await settle();
    fireEvent.click(within(item("home")).getByRole("button", { name: "Collapse home" }));
    fireEvent.click(within(item("home")).getByRole("button", { name: "Expand home" }));
    await settle();
    expect(asked()).toEqual(["/", "/home"]);
    expect(names()).toEqual(["System", "etc", "home", "ana"]);
    expect(item("etc").getAttribute("aria-selected")).toBe("true");

    act(() =>
      useSettingsStore.setState({
        settings: { sidebar: { navigationTree: true, autoExpandCurrent: false }, views: { showHidden: true } } as unknown as Settings,
      }),
    );
    await settle();
    expect(
      host
        .callsOf("list_child_folders")
        .slice(2)
        .map((call) => [call.args.path, call.args.showHidden]),
    ).toEqual([
      ["/", true],
      ["/home", true],
    ]);

    // A reload of the drives (their Refresh) asks again as well.
    act(() => useProvidersStore.setState({ drives: [drive()] }));
    await settle();
    expect(asked().slice(4)).toEqual(["/", "/home"]);
    expect(names()).toEqual(["System", "etc", "home", "ana"]);
  });

  it("opens itself down to the active folder, selects it, and says when an expanded folder has none", async () => {
    setUp("/home/ana/docs");
    renderInPage(<SidebarFolderTree />);
    await settle();
    await settle();
    expect(asked()).toEqual(["/", "/home", "/home/ana"]);
    expect(names()).toEqual(["System", "etc", "home", "ana", "docs", "music"]);
    expect(item("docs").getAttribute("aria-selected")).toBe("true");
    expect(item("ana").getAttribute("aria-level")).toBe("3");
    fireEvent.click(within(item("docs")).getByRole("button", { name: "Expand docs" }));
    await settle();
    expect(screen.getByText("No subfolders")).toBeTruthy();
    expect(within(item("docs")).getByRole("button", { name: "Collapse docs" }).textContent).toBe("");
  });

  it("holds still while items are dragged: a folder a spring opens in the tab does not open the tree", async () => {
    setUp("/etc");
    renderInPage(<SidebarFolderTree />);
    await settle();
    const before = names();
    act(() =>
      useDragStore.setState({ chip: { x: 0, y: 0, name: "a.txt", isFolder: false, count: 1, effect: "move", refusal: null, target: null, springCount: 1 } }),
    );
    const [tab] = useBrowserStore.getState().tabs;
    act(() => useBrowserStore.setState({ tabs: [{ ...tab, location: localLocation("/home/ana/docs") }] }));
    await settle();
    expect(names()).toEqual(before);
    expect(asked()).toEqual(["/"]);
    act(() => useDragStore.setState({ chip: null }));
    await settle();
    expect(names()).toEqual(before);
  });

  it("moves with the arrows, Home, End and typed letters, and opens and closes folders", async () => {
    setUp("/home/ana/docs");
    renderInPage(<SidebarFolderTree />);
    await settle();
    await settle();
    const focused = () => (document.activeElement as HTMLElement).getAttribute("aria-label");
    const press = (key: string) => fireEvent.keyDown(document.activeElement!, { key });
    item("docs").focus();
    press("ArrowDown");
    expect(focused()).toBe("music");
    press("Home");
    expect(focused()).toBe("System");
    press("h");
    expect(focused()).toBe("home");
    press("ArrowLeft");
    expect(names()).toEqual(["System", "etc", "home"]);
    press("ArrowLeft");
    expect(focused()).toBe("System");
    press("End");
    expect(focused()).toBe("home");
    press("ArrowRight");
    expect(names()).toEqual(["System", "etc", "home", "ana", "docs", "music"]);
    press("ArrowRight");
    expect(focused()).toBe("ana");
    press("Enter");
    await settle();
    expect(useBrowserStore.getState().tabs[0].location.path).toBe("/home/ana");
  });

  it("is one stop of the sidebar's Up and Down keys: its selected row", async () => {
    setUp("/home/ana/docs");
    renderInPage(
      <div data-region="sidebar">
        <SidebarItem icon="computer" label="Computer" />
        <SidebarFolderTree />
      </div>,
    );
    await settle();
    await settle();
    screen.getByRole("button", { name: "Computer" }).focus();
    fireEvent.keyDown(document.activeElement!, { key: "ArrowDown" });
    expect(document.activeElement).toBe(item("docs"));
  });

  it("draws only the rows in view of a folder with 10 000 sub-folders", async () => {
    setUp("/", { autoExpandCurrent: false });
    const many = Array.from({ length: 10_000 }, (_, index) => `folder-${String(index).padStart(5, "0")}`);
    host.on("list_child_folders", (args) => folders(args.path as string, args.path === "/" ? many : []));
    renderInPage(<SidebarFolderTree />);
    fireEvent.click(screen.getByRole("button", { name: "Expand System" }));
    await settle();
    const drawn = screen.getAllByRole("treeitem").length;
    expect(drawn).toBeGreaterThan(5);
    expect(drawn).toBeLessThan(100);
    expect(screen.getByRole("tree").style.height).toBe(`${10_001 * 28}px`);
  });
});

describe("the drive rows", () => {
  const lines = (given: DriveInfo) =>
    driveMenu(given).map((entry) => {
      if (entry.type === "separator") return "—";
      if (entry.type === "openIn") return entry.path === null ? "> open in (off)" : `> open in ${entry.path}`;
      const label = translate(entry.label);
      return entry.type === "item" && !entry.enabled ? `${label} (off)` : label;
    });

  it.each([
    ["fixed", drive(), ["Open", "Open in New Tab", "> open in /", "Properties / Get Info", "—", "Refresh"]],
    [
      "removable",
      drive({ kind: "removable", mountPoint: "/media/usb", removable: true, ejectable: true, canUnmount: true }),
      ["Open", "Open in New Tab", "> open in /media/usb", "Properties / Get Info", "—", "Eject", "Unmount", "Refresh"],
    ],
    [
      "network",
      drive({ kind: "network", mountPoint: "/mnt/share", network: true, canUnmount: true }),
      ["Open", "Open in New Tab", "> open in /mnt/share", "Properties / Get Info", "—", "Disconnect", "Refresh"],
    ],
    [
      "unmounted",
      drive({ kind: "removable", mountPoint: "", mountState: "unmounted", canMount: true, totalBytes: undefined, freeBytes: undefined }),
      ["Open (off)", "Open in New Tab (off)", "> open in (off)", "Properties / Get Info", "—", "Mount", "Refresh"],
    ],
  ])("a %s drive's menu", (_kind, given, expected) => {
    expect(lines(given)).toEqual(expected);
  });

  it("lists the store's drives with their capacity; an unmounted one opens its properties and shows a warning", () => {
    setUp("/", { navigationTree: false });
    useProvidersStore.setState({ drives: [drive(), drive({ id: "usb", label: "Stick", mountPoint: "", mountState: "unmounted", totalBytes: undefined })] });
    useBrowserStore.setState({ roots: [{ path: "/boot-root", label: "Boot root" }] as never });
    renderInPage(<DriveRows />);
    const rows = screen.getAllByTestId("sidebar-drive");
    expect(rows.map((row) => row.textContent)).toEqual(["System", "Stick"]);
    expect(within(rows[0]).getByRole("progressbar").getAttribute("aria-valuenow")).toBe("75");
    expect(within(rows[0]).getByRole("progressbar").getAttribute("aria-label")).toBe("System: 75 bytes used of 100 bytes, 25 bytes free");
    expect(rows[0].getAttribute("data-drop-path")).toBe("/");
    expect(within(rows[1]).getByTestId("drive-warning")).toBeTruthy();
    expect(rows[1].getAttribute("data-drop-path")).toBeNull();
    fireEvent.click(rows[1]);
    expect(useUiStore.getState().drivePropertiesId).toBe("usb");
  });
});
