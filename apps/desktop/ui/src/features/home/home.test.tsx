import { act, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { beforeEach, describe, expect, it } from "vitest";
import { installFeatures } from "../../app/features";
import { MockHost } from "../../bridge/mockHost";
import type { CloudRoot, DriveInfo } from "../../ipc/generated/records";
import type { FavoriteItem, RecentItem } from "../../ipc/types";
import { resetProvidersStore } from "../../providers";
import { useBrowserStore } from "../../stores/browserStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { renderInPage } from "../../test/render";
import { FolderPage } from "../../views/FolderPage";
import { previews } from "../preview";
import { recentsFeature } from "../recents";
import { useSearchStore } from "../search";
import { homeFeature } from ".";

const initialBrowser = useBrowserStore.getState();
const initialSearch = useSearchStore.getState();
const state = () => useBrowserStore.getState();
const flush = () => act(async () => await new Promise((resolve) => setTimeout(resolve, 0)));

const recent = (name: string, kind: "file" | "folder", fields: Partial<RecentItem> = {}): RecentItem => ({
  path: `/h/${name}`,
  name,
  kind,
  accessedAtMs: Date.now() - 60_000,
  exists: true,
  ...fields,
});
const favorite = (name: string, kind = "folder"): FavoriteItem => ({ id: `/h/${name}`, path: `/h/${name}`, name, kind });
const drive = (n: number): DriveInfo =>
  ({ id: `d${n}`, label: `Drive ${n}`, mountPoint: `/mnt/d${n}`, mountState: "mounted", totalBytes: 2_000_000_000, freeBytes: 500_000_000 }) as DriveInfo;
const cloud = (n: number, fields: Partial<CloudRoot> = {}): CloudRoot =>
  ({ id: `c${n}`, label: `Cloud ${n}`, path: `/h/Cloud${n}`, exists: true, hidden: false, ...fields }) as CloudRoot;

interface Fixture {
  platform?: string;
  favorites?: FavoriteItem[];
  recents?: RecentItem[];
  drives?: DriveInfo[];
  cloudRoots?: CloudRoot[];
}

async function open(provider: "home" | "recents", fixture: Fixture = {}): Promise<MockHost> {
  let recents = fixture.recents ?? [];
  const host = new MockHost()
    .install()
    .on("get_browser_bootstrap", () => ({
      platform: fixture.platform ?? "linux",
      home: "/h",
      standardLocations: [
        { id: "home", label: "Home", path: "/h" },
        { id: "documents", label: "Documents", path: "/h/Documents" },
        { id: "music", label: "Music", path: "/h/Music" },
      ],
      roots: [
        { path: "/", label: "System", kind: "fixed", totalBytes: 1000, freeBytes: 250 },
        { path: "/media/usb", label: "USB", kind: "removable", detail: "No medium" },
      ],
      favorites: fixture.favorites ?? [],
      recents,
      session: null,
    }))
    .on("get_computer_overview", () => ({ drives: fixture.drives ?? [] }))
    .on("get_cloud_roots", () => fixture.cloudRoots ?? [])
    .on("list_tags", () => [{ id: "tag-red", name: "Red", color: "#ff3b30", builtin: true, count: 3 }])
    .on("list_recent_searches", () => Array.from({ length: 8 }, (_, n) => ({ query: `q${n}`, searchedAtMs: 0 })))
    .on("get_index_status", () => ({ fileCount: 1200, dbBytes: 2048, contentCount: 0, progress: null }))
    .on("open_item", () => null)
    .on("open_windows_shell_verb", () => null)
    .on("get_recents", () => recents)
    .on("remove_recent", (args) => (recents = recents.filter((item) => item.path !== args.path)))
    .on("clear_recents", () => (recents = []))
    .on("save_window_session", () => null)
    .on("log_frontend_error", () => null);
  await state().init("main", { provider, path: "", display: "" });
  renderInPage(<ActivePage />);
  await flush();
  return host;
}

function ActivePage() {
  const active = useBrowserStore((current) => current.tabs.find((candidate) => candidate.id === current.activeTabId));
  return <FolderPage tab={active} />;
}

const section = (name: string) => screen.getByRole("region", { name });
const rowNames = (list: HTMLElement) =>
  within(list)
    .queryAllByTestId("recent-row")
    .map((row) => row.getAttribute("data-path"));
const menuItems = () =>
  within(screen.getByRole("menu"))
    .getAllByRole("menuitem")
    .map((item) => item.textContent);

let uninstall = () => undefined as void;
beforeEach(() => {
  uninstall();
  useBrowserStore.setState(initialBrowser, true);
  useSearchStore.setState(initialSearch, true);
  resetProvidersStore();
  uninstall = installFeatures([recentsFeature, homeFeature]);
  useSettingsStore.setState({ settings: null, appInfo: { os: "linux" } as never });
});

describe("the Home page", () => {
  it("shows its cards in order, with the caps on drives, cloud folders, recent items and searches", async () => {
    const files = Array.from({ length: 10 }, (_, n) => recent(`f${n}.txt`, "file", { exists: n !== 1 }));
    const folders = Array.from({ length: 7 }, (_, n) => recent(`dir${n}`, "folder"));
    await open("home", {
      favorites: [favorite("Projects"), favorite("notes.md", "file")],
      recents: [folders[0], ...files, ...folders.slice(1)],
      drives: [1, 2, 3, 4, 5].map(drive),
      cloudRoots: [cloud(1, { hidden: true }), cloud(2, { exists: false }), cloud(3), cloud(4), cloud(5), cloud(6)],
    });
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("Home");
    expect(screen.getAllByRole("heading", { level: 2 }).map((heading) => heading.textContent)).toEqual([
      "Quick Access",
      "Locations",
      "Drives & devices",
      "Cloud folders",
      "Recent",
      "Tags",
      "Storage",
    ]);
    expect(section("Quick Access").textContent).toContain("Projects/h/Projects");
    expect(
      within(section("Locations"))
        .getAllByRole("button")
        .map((tile) => tile.textContent),
    ).toEqual(["Documents", "Music"]);

    const drives = within(section("Drives & devices")).getAllByRole("listitem");
    expect(drives.map((item) => item.textContent?.slice(0, 7))).toEqual(["Drive 1", "Drive 2", "Drive 3", "Drive 4"]);
    expect(drives[0].textContent).toMatch(/free of/);

    const clouds = within(within(section("Cloud folders")).getByRole("list")).getAllByRole("button");
    expect(clouds.map((button) => button.textContent)).toEqual(["Cloud 2Folder missing", "Cloud 3/h/Cloud3", "Cloud 4/h/Cloud4", "Cloud 5/h/Cloud5"]);
    expect(clouds.map((button) => (button as HTMLButtonElement).disabled)).toEqual([true, false, false, false]);

    const recentList = within(section("Recent")).getByRole("list", { name: "Recent" });
    expect(rowNames(recentList)).toEqual([...files.slice(0, 8), ...folders.slice(0, 5)].map((item) => item.path));
    const missing = within(recentList).getAllByTestId("recent-row")[1];
    expect(missing.textContent).toContain("/h/f1.txt — Missing");
    expect(within(missing).getByRole("button", { name: /^f1\.txt/ })).toHaveProperty("disabled", true);
    expect(within(missing).getByRole("button", { name: "Show in folder" })).toHaveProperty("disabled", true);
    expect(within(missing).getByRole("button", { name: "Quick Look f1.txt" })).toHaveProperty("disabled", true);
    expect(within(section("Recent")).getByRole("button", { name: "View all recents" })).toBeTruthy();

    const chips = within(screen.getByRole("group", { name: "Recent searches" })).getAllByText(/^q\d$/);
    expect(chips.map((chip) => chip.textContent)).toEqual(["q0", "q1", "q2", "q3", "q4", "q5"]);
    expect(within(section("Tags")).getByRole("button").textContent).toBe("Red3");

    const storage = section("Storage");
    expect(within(storage).getByRole("meter", { name: "System" }).getAttribute("aria-valuenow")).toBe("75");
    expect(storage.textContent).toContain("USBNo medium");
    expect(storage.textContent).toContain("Indexed 1,200 items · Search index: 2 kB · 1,200 items");
  });

  it("shows the drives list's current free space in the Storage card, not the start-up figure", async () => {
    await open("home", { drives: [{ ...drive(1), mountPoint: "/", totalBytes: 1000, freeBytes: 100 }] });
    const storage = section("Storage");
    expect(within(storage).getByRole("meter", { name: "System" }).getAttribute("aria-valuenow")).toBe("90");
    expect(storage.textContent).toContain("System100 bytes free of 1,000 bytes");
    expect(within(section("Drives & devices")).getByRole("listitem").textContent).toContain("100 bytes free of 1,000 bytes");
  });

  it.each([
    ["linux", "Computer"],
    ["windows", "This PC"],
  ])("opens the computer page under its platform's name (%s)", async (platform, name) => {
    await open("home", { platform });
    fireEvent.click(within(section("Drives & devices")).getByRole("button", { name: "Open This PC" }));
    await flush();
    expect(state().tab(state().activeTabId!)?.location).toMatchObject({ provider: "computer", display: name });
  });

  it("says so when there are no favorites, cloud folders or recent items", async () => {
    await open("home");
    expect(section("Quick Access").textContent).toBe("Quick AccessNo pinned items yet — right-click a folder and choose “Pin to Favorites”.");
    expect(section("Cloud folders").textContent).toContain("No cloud sync folders detected. Add one in Cloud & Network settings.");
    expect(section("Recent").textContent).toMatch(/^RecentNo recent files yetFiles you open in Tervane appear here\.Recent searches/);
  });

  it.each([
    ["linux", ["Open", "Open in New Tab", "Open in New Window", "Unpin from Favorites"]],
    ["windows", ["Open", "Open in New Tab", "Open in New Window", "Pin to Start", "Unpin from Favorites"]],
  ])("offers Pin to Start on a favorite only on Windows (%s)", async (platform, items) => {
    const host = await open("home", { platform, favorites: [favorite("Projects")] });
    fireEvent.contextMenu(within(section("Quick Access")).getByRole("button", { name: /^Projects/ }));
    expect(menuItems()).toEqual(items);
    if (platform !== "windows") return;
    fireEvent.click(within(screen.getByRole("menu")).getByRole("menuitem", { name: "Pin to Start" }));
    expect(host.callsOf("open_windows_shell_verb")[0].args).toEqual({ path: "/h/Projects", verb: "pinToStart" });
  });

  it("offers pinning on a standard folder and removal on a recent row", async () => {
    await open("home", { recents: [recent("a.txt", "file")] });
    fireEvent.contextMenu(within(section("Locations")).getByRole("button", { name: "Documents" }));
    expect(menuItems()).toEqual(["Open in New Tab", "Open in New Window", "Pin to Favorites"]);
    fireEvent.keyDown(screen.getByRole("menu"), { key: "Escape" });
    fireEvent.contextMenu(within(section("Recent")).getByRole("button", { name: /^a\.txt/ }));
    expect(menuItems()).toEqual(["Open", "Open in New Tab", "Open in New Window", "Pin to Favorites", "Remove a.txt from recents"]);
  });

  it("opens a recent file with its program and then reloads the recents", async () => {
    const host = await open("home", { recents: [recent("a.txt", "file")] });
    fireEvent.click(within(section("Recent")).getByRole("button", { name: /^a\.txt/ }));
    await waitFor(() => expect(host.callsOf("get_recents")).toHaveLength(1));
    expect(host.callsOf("open_item")[0].args).toEqual({ path: "/h/a.txt" });
  });
});

describe("the Recents page", () => {
  it("lists files and folders apart with their counts, and says when one kind is missing", async () => {
    await open("recents", { recents: [recent("a.txt", "file"), recent("b.txt", "file")] });
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("Recents");
    expect(rowNames(section("Recent files (2)"))).toEqual(["/h/a.txt", "/h/b.txt"]);
    expect(section("Recent folders (0)").textContent).toContain("No recent folders.");

    fireEvent.click(screen.getByRole("button", { name: "Quick Look b.txt" }));
    const quickLook = previews.getState();
    expect([quickLook.quickLookVirtualEntries?.map((entry) => entry.id), quickLook.quickLookVirtualActiveId]).toEqual([["/h/a.txt", "/h/b.txt"], "/h/b.txt"]);
    act(() => quickLook.closeQuickLook());
  });

  it("shows the empty page and the tracking-off notice", async () => {
    useSettingsStore.setState({ settings: { recents: { trackRecentFiles: false } } as never });
    await open("recents");
    expect(screen.getByText("No recent files yet")).toBeTruthy();
    expect(screen.getByText("Open files or folders in Tervane and they will show up here.")).toBeTruthy();
    expect(screen.getByText("Recent tracking is turned off in Settings.")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Clear all" })).toBeNull();
  });

  it("removes a row, and clears all only after the confirmation", async () => {
    const host = await open("recents", { recents: [recent("a.txt", "file"), recent("b.txt", "file"), recent("dir", "folder")] });
    fireEvent.click(screen.getByRole("button", { name: "Remove a.txt from recents" }));
    await waitFor(() => expect(rowNames(section("Recent files (1)"))).toEqual(["/h/b.txt"]));
    expect(host.callsOf("remove_recent")[0].args).toEqual({ path: "/h/a.txt" });

    fireEvent.click(screen.getByRole("button", { name: "Clear all" }));
    const dialog = screen.getByRole("dialog", { name: "Clear all recent items?" });
    expect(within(dialog).getByTestId("clear-recents-confirm").textContent).toBe("This removes the Recent list. Favorite and Home shortcuts are not affected.");
    fireEvent.click(within(dialog).getByRole("button", { name: "Cancel" }));
    expect(host.callsOf("clear_recents")).toHaveLength(0);

    fireEvent.click(screen.getByRole("button", { name: "Clear all" }));
    fireEvent.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Clear recents" }));
    await waitFor(() => expect(screen.getByText("No recent files yet")).toBeTruthy());
    expect(host.callsOf("clear_recents")).toHaveLength(1);
  });
});
