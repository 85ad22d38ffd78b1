import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { MockHost } from "../../bridge/mockHost";
import type { ListingEntry } from "../../model/entry";
import { localLocation } from "../../model/locations";
import { announce } from "../feedback/Announcer";
import type { LinkInfo } from "../../ipc/generated/records";
import { useBrowserStore } from "../../stores/browserStore";
import { useNotificationStore } from "../../stores/notificationStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { renderInPage } from "../../test/render";
import { decodeArchiveEntryId } from "../../model/archiveEntryId";
import { extractDefaults } from "./archiveEntries";
import { LinkDialogs } from "./LinkDialogs";
import { isLinkItem, opensFileLocation } from "../../model/linkKinds";
import { openLinkItem } from "./linkEntries";
import { useLinkStore } from "./linkStore";
import { connectLinkNeighbours, linkNeighbours } from "./neighbours";
import { ShortcutInfoSection } from "./ShortcutInfoSection";

vi.mock(import("../feedback/Announcer"), async (original) => ({ ...(await original()), announce: vi.fn() }));

const initialBrowser = useBrowserStore.getState();
const initialLinks = useLinkStore.getState();
const initialNeighbours = { ...linkNeighbours() };
const browser = () => useBrowserStore.getState();
const links = () => useLinkStore.getState();
const active = () => browser().tab(browser().activeTabId ?? "")!;
const settled = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));

let host: MockHost;
let listing: Record<string, ListingEntry[]>;
let resolved: Record<string, LinkInfo>;
let notices: { title: string; description?: string }[];

function item(path: string, kind: ListingEntry["kind"] = "file"): ListingEntry {
  const cut = path.lastIndexOf("/");
  const folder = path.slice(0, cut) || "/";
  return { id: path, location: localLocation(folder), name: path.slice(cut + 1), kind, hidden: false, readOnly: false, isSystem: false, isSymlink: false };
}

function info(path: string, fields: Partial<LinkInfo>): LinkInfo {
  return {
    path,
    name: path.slice(path.lastIndexOf("/") + 1),
    kind: "symlink",
    targetKind: "file",
    targetDisplay: "",
    broken: false,
    loopDetected: false,
    editable: true,
    ...fields,
  };
}

/** Adds a listed item to its folder, as the back end does once a link is written. */
function made(path: string): LinkInfo {
  const entry = item(path, "symlink");
  (listing[entry.location.path] ??= []).push(entry);
  return info(path, {});
}

beforeEach(async () => {
  useBrowserStore.setState(initialBrowser, true);
  useBrowserStore.getState().registerLinkOpener(openLinkItem);
  useLinkStore.setState(initialLinks, true);
  connectLinkNeighbours(initialNeighbours);
  vi.mocked(announce).mockClear();
  useSettingsStore.setState({ settings: { views: { keepFoldersOnTop: true }, general: {}, recents: {} } as never, appInfo: { os: "linux" } as never });
  notices = [];
  useNotificationStore.setState({ push: (request: { title: string; description?: string }) => (notices.push(request), "n") } as never);
  listing = { "/d": [item("/d/a.txt"), item("/d/b.txt"), item("/d/c.txt"), item("/d/sub", "folder")] };
  resolved = {};
  host = new MockHost().install();
  host.on("get_browser_bootstrap", () => Promise.reject("Command get_browser_bootstrap not found"));
  host.on("get_view_memory", () => null);
  host.on("cancel_stream", () => true);
  host.on("record_recent", () => []);
  host.on("get_recents", () => []);
  host.on("local_parent_location", (args) => {
    const path = (args.location as { path: string }).path;
    return localLocation(path.slice(0, path.lastIndexOf("/")) || "/");
  });
  host.on("list_directory_stream", (args) => {
    const entries = [...(listing[args.path as string] ?? [])];
    host.sendChannelMessage(args.onBatch, 0, { requestId: args.requestId, entries, isFinal: true });
    host.endChannel(args.onBatch, 1);
    return { items: entries.length, batches: 1, cancelled: false, skippedErrors: 0, elapsedMs: 1, firstBatchMs: 1 };
  });
  host.on("resolve_link", (args) => resolved[args.path as string]);
  host.on("open_link_target", (args) => resolved[args.path as string]);
  host.on("create_link", (args) => {
    const { directory, target } = args.request as { directory: string; target: string };
    return made(`${directory}/${target.slice(target.lastIndexOf("/") + 1)} - Shortcut`);
  });
  await browser().init("main", localLocation("/d"));
});

afterEach(() => MockHost.uninstall());

describe("opening a link entry", () => {
  const link = item("/d/link", "symlink");
  const cases: { title: string; answer: Partial<LinkInfo>; check: () => void }[] = [
    {
      title: "a link to a folder navigates the same tab there",
      answer: { targetKind: "folder", target: "/data/photos" },
      check: () => {
        expect(active().location).toEqual(localLocation("/data/photos"));
        expect(host.callsOf("open_link_target")).toHaveLength(0);
      },
    },
    {
      title: "a link to a file opens it and reads the recents again",
      answer: { targetKind: "file", target: "/data/a.pdf" },
      check: () => {
        expect(host.callsOf("open_link_target").map((call) => call.args)).toEqual([{ path: "/d/link" }]);
        expect(host.callsOf("get_recents")).toHaveLength(1);
        expect(active().location.path).toBe("/d");
      },
    },
    {
      title: "a link to a web page asks first",
      answer: { kind: "desktop", targetKind: "url", target: "https://example.org/a" },
      check: () => {
        expect(links().externalLink).toEqual({ path: "/d/link", name: "link", url: "https://example.org/a", error: null, busy: false });
        expect(host.callsOf("open_link_target")).toHaveLength(0);
      },
    },
    {
      title: "a broken link opens the broken-link dialog",
      answer: { targetKind: "missing", target: "/gone", targetDisplay: "/gone", broken: true },
      check: () => expect(links().brokenLink).toMatchObject({ path: "/d/link", name: "link", loop: false, error: null, busy: false }),
    },
    {
      title: "a loop opens the broken-link dialog as a loop",
      answer: { targetKind: "missing", broken: true, loopDetected: true },
      check: () => expect(links().brokenLink).toMatchObject({ path: "/d/link", loop: true }),
    },
  ];
  it.each(cases)("$title", async ({ answer, check }) => {
    resolved["/d/link"] = info("/d/link", answer);
    await browser().openEntry(active().id, link);
    check();
  });

  it("reports a failure as an item that could not be opened", async () => {
    host.fail("resolve_link", { code: "NOT_FOUND", message: "The shortcut or its target could not be found.", retryable: false });
    await browser().openEntry(active().id, link);
    expect(notices.map((notice) => notice.title)).toEqual(["Could not open this item"]);
  });

  it("never follows a link inside an archive, and offers to extract it", async () => {
    const hex = (text: string) => [...new TextEncoder().encode(text)].map((byte) => byte.toString(16).padStart(2, "0")).join("");
    const archive = "/d/outer.zip\u001einner.tar\u001fdocs";
    browser().patchTab(active().id, { location: { provider: "archive", path: archive, display: "outer.zip" } });
    await browser().openEntry(active().id, { ...link, id: `archive-entry:${hex(archive)}|${hex("docs/link")}` });
    expect(host.callsOf("resolve_link")).toHaveLength(0);
    expect(host.callsOf("open_item")).toHaveLength(0);
    expect(links().aliasInArchive).toEqual({ tabId: active().id, archivePath: archive, entryInner: "docs/link", entryName: "link" });
  });
});

describe("Show Original", () => {
  it("opens the target's folder with the target selected, without a recent entry", async () => {
    listing["/data"] = [item("/data/a.pdf")];
    resolved["/d/link"] = info("/d/link", { targetKind: "file", target: "/data/a.pdf" });
    await links().showOriginal(null, item("/d/link", "symlink"));
    expect(active().location.path).toBe("/data");
    expect(active().selection).toEqual(["/data/a.pdf"]);
    expect(host.callsOf("record_recent")).toHaveLength(1);
  });
});

describe("making shortcuts", () => {
  it("makes three shortcuts next to three selected files, selects them and counts them", async () => {
    const paths = ["/d/a.txt", "/d/b.txt", "/d/c.txt"];
    const answer = await links().makeAlias(active().id, paths);
    expect(host.callsOf("create_link").map((call) => call.args.request)).toEqual(
      paths.map((target) => ({ directory: "/d", target, mode: "default", name: null })),
    );
    expect(answer).toEqual(paths.map((path) => `${path} - Shortcut`));
    expect(active().selection).toEqual(answer);
    expect(announce).toHaveBeenCalledWith("3 shortcuts created");
  });

  it("goes on after a failure, reports only the first, and announces one shortcut", async () => {
    let call = 0;
    host.on("create_link", (args) => {
      call += 1;
      if (call < 3) throw { code: "ACCESS_DENIED", message: `refused ${call}`, retryable: false };
      return made(`${(args.request as { target: string }).target} - Shortcut`);
    });
    await links().makeAlias(active().id, ["/d/a.txt", "/d/b.txt", "/d/c.txt"]);
    expect(notices).toEqual([expect.objectContaining({ title: "Could not create the shortcut", description: "refused 1 (ACCESS_DENIED)" })]);
    expect(announce).toHaveBeenCalledWith("Shortcut created");
  });

  it.each([
    ["linux", ["/", "/top.txt", "/d/sub/"], ["/", "/d"]],
    ["windows", ["C:", "C:\\a.txt", "D:/x/y.txt\\"], ["C:\\", "D:\\x"]],
  ])("puts each shortcut in the item's parent on %s, skipping items without one", async (platform, paths, folders) => {
    useBrowserStore.setState({ platform });
    host.on("create_link", () => info("/n", {}));
    await links().makeAlias(null, paths);
    expect(host.callsOf("create_link").map((call) => (call.args.request as { directory: string }).directory)).toEqual(folders);
  });

  it("pastes one shortcut per clipboard path, skipping entries from inside an archive", async () => {
    connectLinkNeighbours({ clipboardPaths: () => ["archive-entry:61|62", "/elsewhere/report.pdf"] });
    expect(await links().pasteShortcut(active().id, null)).toBe(true);
    expect(host.callsOf("create_link").map((call) => call.args.request)).toEqual([
      { directory: "/d", target: "/elsewhere/report.pdf", mode: "default", name: null },
    ]);
    expect(active().selection).toEqual(["/d/report.pdf - Shortcut"]);
    expect(announce).toHaveBeenCalledWith("Shortcut created");
  });

  it.each([
    ["only archive entries on the clipboard", ["archive-entry:61|62"], "local"],
    ["an empty clipboard", [], "local"],
    ["a tab that is not a folder", ["/x/a"], "trash"],
  ] as const)("pastes nothing with %s", async (_case, clipboard, provider) => {
    connectLinkNeighbours({ clipboardPaths: () => clipboard });
    if (provider !== "local") browser().patchTab(active().id, { location: { provider, path: "", display: "" } });
    expect(await links().pasteShortcut(active().id, null)).toBe(false);
    expect(host.callsOf("create_link")).toHaveLength(0);
    expect(announce).not.toHaveBeenCalled();
  });
});

describe("the new-shortcut dialog", () => {
  const open = async () => {
    host.on("list_link_targets", (args) =>
      args.directory === "/d"
        ? [
            { name: "sub", path: "/d/sub", kind: "folder" },
            { name: "a.txt", path: "/d/a.txt", kind: "file" },
          ]
        : [],
    );
    renderInPage(<LinkDialogs />);
    act(() => links().openNewShortcut("/d", active().id));
    await settled();
    return screen.getByRole("dialog", { name: "New Shortcut / Alias" });
  };

  it("refuses a blank target without asking the back end", async () => {
    const dialog = await open();
    fireEvent.change(within(dialog).getByLabelText("Target"), { target: { value: "   " } });
    fireEvent.click(within(dialog).getByRole("button", { name: "Create" }));
    expect(within(dialog).getByRole("alert").textContent).toBe("Choose a target file, folder, or URL.");
    expect(host.callsOf("create_link")).toHaveLength(0);
    fireEvent.change(within(dialog).getByLabelText("Target"), { target: { value: "/d/a.txt" } });
    expect(within(dialog).queryByRole("alert")).toBeNull();
  });

  it("creates the shortcut, selects it and opens it for rename", async () => {
    const rename = vi.fn();
    connectLinkNeighbours({ startRename: rename });
    const dialog = await open();
    fireEvent.click(within(dialog).getByRole("button", { name: "a.txt" }));
    expect((within(dialog).getByLabelText("Target") as HTMLInputElement).value).toBe("/d/a.txt");
    expect(within(dialog).getByRole("button", { name: "a.txt" }).getAttribute("aria-current")).toBe("true");
    fireEvent.change(within(dialog).getByLabelText("Name (optional)"), { target: { value: "  " } });
    fireEvent.submit(within(dialog).getByLabelText("Target"));
    await settled();
    await settled();
    expect(host.callsOf("create_link").map((call) => call.args.request)).toEqual([{ directory: "/d", target: "/d/a.txt", mode: "default", name: null }]);
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(active().selection).toEqual(["/d/a.txt - Shortcut"]);
    expect(rename).toHaveBeenCalledWith(active().id, "/d/a.txt - Shortcut");
    expect(announce).toHaveBeenCalledWith("Shortcut created");
  });

  it("keeps the dialog open with the back end's message after a refusal", async () => {
    host.fail("create_link", { code: "INVALID_INPUT", message: "The URL is not a valid http(s) address.", retryable: false });
    const dialog = await open();
    fireEvent.change(within(dialog).getByLabelText("Target"), { target: { value: "https://" } });
    fireEvent.click(within(dialog).getByRole("button", { name: "Create" }));
    await settled();
    expect(within(dialog).getByRole("alert").textContent).toBe("The URL is not a valid http(s) address.");
    expect(within(dialog).getByRole("button", { name: "Create" }).hasAttribute("disabled")).toBe(false);
  });

  it("browses into folders and back up, and shows an empty folder and a failed listing", async () => {
    const dialog = await open();
    fireEvent.click(within(dialog).getByRole("button", { name: "sub" }));
    await settled();
    expect(within(dialog).getByText("This folder is empty.")).toBeTruthy();
    expect(host.callsOf("list_link_targets").map((call) => call.args.directory)).toEqual(["/d", "/d/sub"]);
    fireEvent.click(within(dialog).getByRole("button", { name: "Choose this folder" }));
    expect((within(dialog).getByLabelText("Target") as HTMLInputElement).value).toBe("/d/sub");

    host.fail("list_link_targets", { code: "ACCESS_DENIED", message: "Access denied.", retryable: false });
    fireEvent.click(within(dialog).getByRole("button", { name: "Up" }));
    await settled();
    expect(within(dialog).getByRole("alert").textContent).toBe("Access denied.");
    expect(within(dialog).getByText("This folder is empty.")).toBeTruthy();
  });
});

describe("the broken-link dialog", () => {
  const open = (loop: boolean) => {
    renderInPage(<LinkDialogs />);
    const item = info("/d/link", { targetKind: "missing", target: "/gone/file", targetDisplay: "/gone/file", broken: true, loopDetected: loop });
    act(() => links().openBrokenLink("/d/link", "link", loop, item));
    return screen.getByRole("dialog", { name: "Shortcut target missing" });
  };

  it("names the missing target in brackets, and changes it", async () => {
    host.on("update_link_target", (args) => info(args.path as string, {}));
    const dialog = open(false);
    expect(within(dialog).getByText('The target for "link" no longer exists (/gone/file).')).toBeTruthy();
    expect(within(dialog).queryByText('"link" points to itself or forms a loop of shortcuts.')).toBeNull();
    const field = within(dialog).getByLabelText("New target") as HTMLInputElement;
    expect(field.value).toBe("/gone/file");
    fireEvent.change(field, { target: { value: "/d/a.txt" } });
    fireEvent.click(within(dialog).getByRole("button", { name: "Change Target" }));
    await settled();
    expect(host.callsOf("update_link_target").map((call) => call.args)).toEqual([{ path: "/d/link", target: "/d/a.txt" }]);
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(announce).toHaveBeenCalledWith("Change Target");
  });

  it("shows a loop without a target, and a refused change in the field", async () => {
    host.fail("update_link_target", { code: "PROVIDER_UNSUPPORTED", message: "Not editable.", retryable: false });
    const dialog = open(true);
    expect(within(dialog).getByText('The target for "link" no longer exists.')).toBeTruthy();
    expect(within(dialog).getByText('"link" points to itself or forms a loop of shortcuts.')).toBeTruthy();
    fireEvent.change(within(dialog).getByLabelText("New target"), { target: { value: " " } });
    expect(within(dialog).getByRole("button", { name: "Change Target" }).hasAttribute("disabled")).toBe(true);
    fireEvent.change(within(dialog).getByLabelText("New target"), { target: { value: "/x" } });
    fireEvent.click(within(dialog).getByRole("button", { name: "Change Target" }));
    await settled();
    expect(within(dialog).getByText("Not editable.").getAttribute("role")).toBe("alert");
  });

  it("moves the link to the Trash, and says so when that cannot start", async () => {
    host.fail("start_operation", { code: "INTERNAL", message: "No engine.", retryable: false });
    fireEvent.click(within(open(false)).getByRole("button", { name: "Delete Alias" }));
    await settled();
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(host.callsOf("start_operation").map((call) => call.args)).toEqual([{ request: { kind: "trash", sources: ["/d/link"], entries: [] } }]);
    expect(notices.map((notice) => notice.title)).toEqual(["Could not move the shortcut to Trash"]);
  });
});

describe("the external-link and archive dialogs", () => {
  it("opens the URL only on Open Link, and keeps a failure in the dialog", async () => {
    renderInPage(<LinkDialogs />);
    act(() => links().openExternalLink("/d/site.desktop", "site", "https://example.org/"));
    const dialog = screen.getByRole("dialog", { name: "Open external link?" });
    expect(within(dialog).getByText('"site" points to this URL:')).toBeTruthy();
    expect(within(dialog).getByText("https://example.org/")).toBeTruthy();
    host.fail("open_link_target", { code: "INVALID_INPUT", message: "Only HTTP(S) URL shortcuts can be opened.", retryable: false });
    fireEvent.click(within(dialog).getByRole("button", { name: "Open Link" }));
    await settled();
    expect(within(dialog).getByRole("alert").textContent).toBe("Only HTTP(S) URL shortcuts can be opened.");

    host.on("open_link_target", () => info("/d/site.desktop", { targetKind: "url" }));
    fireEvent.click(within(dialog).getByRole("button", { name: "Open Link" }));
    await settled();
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(host.callsOf("get_recents")).toHaveLength(1);
  });

  it("hands a shortcut inside an archive to the extract dialog", () => {
    const extract = vi.fn();
    connectLinkNeighbours({ openExtract: extract });
    renderInPage(<LinkDialogs />);
    act(() => links().openAliasInArchive(active().id, "/d/outer.zip\u001einner.tar\u001fdocs", "docs/link", "link"));
    const dialog = screen.getByRole("dialog", { name: "Shortcut inside an archive" });
    expect(within(dialog).getByText(/^"link" is stored inside the archive\. Extract it first/)).toBeTruthy();
    fireEvent.click(within(dialog).getByRole("button", { name: "Extract Shortcut…" }));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(extract).toHaveBeenCalledWith({
      archivePath: "/d/outer.zip\u001einner.tar\u001fdocs",
      entries: ["docs/link"],
      archiveName: "inner.tar",
      destination: "/d",
    });
  });
});

describe("the Get Info shortcut section", () => {
  it("changes an editable target, and shows a loop when following the original", async () => {
    const changed = vi.fn();
    host.on("update_link_target", () => info("/d/link", {}));
    resolved["/d/link"] = info("/d/link", { broken: true, loopDetected: true });
    renderInPage(
      <ShortcutInfoSection path="/d/link" name="link" link={info("/d/link", { target: "/d/a.txt", targetDisplay: "/d/a.txt" })} onChanged={changed} />,
    );
    fireEvent.change(screen.getByLabelText("New target"), { target: { value: " /d/b.txt " } });
    fireEvent.click(screen.getByRole("button", { name: "Change Target" }));
    await settled();
    expect(host.callsOf("update_link_target").map((call) => call.args)).toEqual([{ path: "/d/link", target: "/d/b.txt" }]);
    expect(changed).toHaveBeenCalledTimes(1);
    fireEvent.click(screen.getByRole("button", { name: "Show Original" }));
    await settled();
    expect(screen.getByText("The shortcut points to itself or forms a loop.").getAttribute("role")).toBe("alert");
  });

  it("marks a broken link and offers no field for a link that cannot change", () => {
    renderInPage(
      <ShortcutInfoSection
        path="/d/x"
        name="x"
        link={info("/d/x", { targetKind: "missing", targetDisplay: "Missing target", broken: true, editable: false })}
        onChanged={() => undefined}
      />,
    );
    expect(screen.getByText("Broken")).toBeTruthy();
    expect(screen.getByText("The shortcut target no longer exists.")).toBeTruthy();
    expect(screen.queryByLabelText("New target")).toBeNull();
  });
});

describe("link items and archive entry ids", () => {
  it.each([
    [{ kind: "alias", isSymlink: false }, true, true],
    [{ kind: "symlink", isSymlink: true }, true, true],
    [{ kind: "file", isSymlink: true }, true, false],
    [{ kind: "file", isSymlink: false, extension: "LNK" }, true, true],
    [{ kind: "file", isSymlink: false, extension: ".url" }, true, false],
    [{ kind: "file", isSymlink: false, extension: "desktop" }, true, false],
    [{ kind: "file", isSymlink: false, extension: "txt" }, false, false],
  ] as const)("%j: Show Original %s, Open file location %s", (entry, original, location) => {
    expect([isLinkItem(entry), opensFileLocation(entry)]).toEqual([original, location]);
  });

  it.each([
    ["archive-entry:2f612e7a6970|e282ac", { archivePath: "/a.zip", inner: "€" }],
    ["archive-entry:2f612e7a6970", null],
    ["archive-entry:2g|00", null],
    ["archive-entry:ff|00", null],
    ["/plain/path", null],
  ])("decodes %s", (id, expected) => expect(decodeArchiveEntryId(id)).toEqual(expected));

  it("extracts next to the outermost archive", () => {
    expect(extractDefaults("C:\\x\\a.zip\u001eb.7z", "windows")).toEqual({ archiveName: "b.7z", destination: "C:\\x" });
    expect(extractDefaults("/x/a.zip", "linux")).toEqual({ archiveName: "a.zip", destination: "/x" });
  });
});
