import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { MockHost } from "../../bridge/mockHost";
import type { ListingEntry } from "../../model/entry";
import { localLocation } from "../../model/locations";
import { useOperationsStore } from "../operations/operationsStore";
import { useBrowserStore } from "../../stores/browserStore";
import { useNotificationStore } from "../../stores/notificationStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { cancelRename, commitRename, confirmExtensionChange, createNewItem, startRename } from "./renameFlow";
import { useRenameStore } from "./renameStore";

const initialBrowser = useBrowserStore.getState();
const initialRename = useRenameStore.getState();
const initialOperations = useOperationsStore.getState();
let host: MockHost;
let notices: string[];
let errors: string[];
let listing: ListingEntry[];

function item(name: string, kind: ListingEntry["kind"] = "file", hidden = false): ListingEntry {
  const path = `/d/${name}`;
  return { id: path, location: localLocation(path), name, kind, hidden, readOnly: false, isSystem: false, isSymlink: false };
}

let jobCount = 0;
function job(status: string, extra: Record<string, unknown> = {}) {
  jobCount += 1;
  return { id: `job-${jobCount}`, kind: "rename", status, sources: [], createdAt: jobCount, items: [], createdPaths: [], ...extra };
}

function backEnd(): MockHost {
  const mock = new MockHost().install();
  mock.on("get_browser_bootstrap", () => Promise.reject("Command get_browser_bootstrap not found"));
  mock.on("get_view_memory", () => null);
  mock.on("cancel_stream", () => true);
  mock.on("record_recent", () => []);
  mock.on("get_operation_history", () => ({}));
  mock.on("list_directory_stream", (args) => {
    mock.sendChannelMessage(args.onBatch, 0, { requestId: args.requestId, entries: listing, isFinal: true });
    mock.endChannel(args.onBatch, 1);
    return { items: listing.length, batches: 1, cancelled: false, skippedErrors: 0, elapsedMs: 1, firstBatchMs: 1 };
  });
  return mock;
}

const browser = () => useBrowserStore.getState();
const rename = () => useRenameStore.getState();
const tabId = () => browser().activeTabId!;
const starts = () => host.callsOf("start_operation").map((call) => call.args.request as Record<string, unknown>);

beforeEach(async () => {
  useBrowserStore.setState(initialBrowser, true);
  useRenameStore.setState(initialRename, true);
  useOperationsStore.setState(initialOperations, true);
  useSettingsStore.setState({
    settings: { views: { keepFoldersOnTop: true, showHidden: false }, general: {}, recents: {}, extras: {} } as never,
    appInfo: { os: "linux" } as never,
  });
  notices = [];
  errors = [];
  useNotificationStore.setState({
    push: (request: { title: string }) => (notices.push(request.title), "n"),
    pushError: (error: { message: string }, title?: string) => (errors.push(title ?? error.message), "e"),
  } as never);
  listing = [item("a.txt"), item("b.txt"), item(".secret", "file", true), item("docs", "folder")];
  host = backEnd();
  await browser().init("main", localLocation("/d"));
  useBrowserStore.setState({ platform: "linux" });
});

afterEach(() => {
  vi.useRealTimers();
  MockHost.uninstall();
});

describe("the rename session", () => {
  it("sends nothing for a refused name and keeps the session with its text", async () => {
    expect(startRename(tabId(), "/d/a.txt")).toBe(true);
    await commitRename(".secret");
    expect(rename().session?.error).toBe("An item with that name already exists here.");
    await commitRename("x/y");
    expect(rename().session?.error).toBe("The name contains characters that are not allowed.");
    expect(starts()).toEqual([]);
  });

  it("asks before an extension change, and renames once confirmed", async () => {
    host.on("start_operation", () => job("completed", { createdPaths: ["/d/a.md"] }));
    startRename(tabId(), "/d/a.txt");
    await commitRename("a.md");
    expect(rename().confirm).toEqual({ name: "a.md", direction: null });
    expect(starts()).toEqual([]);
    await confirmExtensionChange();
    expect(starts()).toEqual([{ kind: "rename", sources: ["/d/a.txt"], name: "a.md", entries: [] }]);
    expect(rename().session).toBeNull();
  });

  it("shows a job's mapped error and keeps the session", async () => {
    host.on("start_operation", () => job("failed", { summary: { errors: [{ path: "/d/a.txt", code: "ALREADY_EXISTS", message: "exists" }] } }));
    startRename(tabId(), "/d/a.txt");
    await commitRename("c.txt");
    expect(rename().session).toMatchObject({ busy: false, error: "An item with that name already exists here." });
  });

  it("after 15 s says the rename is still running and ends the session instead of calling it failed", async () => {
    vi.useFakeTimers();
    host.on("start_operation", () => job("running"));
    startRename(tabId(), "/d/a.txt");
    const commit = commitRename("c.txt");
    await vi.advanceTimersByTimeAsync(14_000);
    expect(rename().session).toMatchObject({ busy: true, error: null });
    await vi.advanceTimersByTimeAsync(1_500);
    await commit;
    expect(rename().session).toBeNull();
    expect(notices).toContain("The rename is still running. Its outcome will be reported when it ends.");
    expect(notices).not.toContain("The item could not be renamed.");
  });

  it("goes on with the next visible item after Tab, and ends after the last", async () => {
    host.on("start_operation", () => job("completed"));
    startRename(tabId(), "/d/a.txt");
    await commitRename("a.txt", "next");
    expect(rename().session?.entryId).toBe("/d/b.txt");
    await commitRename("b.txt", "next");
    expect(rename().session).toBeNull();
  });

  it("ends when its tab goes to another folder", async () => {
    startRename(tabId(), "/d/a.txt");
    await browser().navigate(tabId(), localLocation("/e"));
    expect(rename().session).toBeNull();
  });
});

describe("new items", () => {
  it("names a new folder uniquely against hidden entries too, and Escape removes only the path its job reported", async () => {
    listing = [item("New folder", "folder", true)];
    await browser().refresh(tabId());
    host.on("start_operation", (args) => {
      const request = args.request as { kind: string; name?: string };
      if (request.kind !== "create") return job("completed", { kind: request.kind });
      listing = [...listing, item(request.name!, "folder")];
      return job("completed", { kind: "create", createdPaths: [`/d/${request.name}`] });
    });
    await createNewItem(tabId(), "folder");
    expect(starts()[0]).toEqual({ kind: "create", sources: [], destination: "/d", name: "New folder (2)", template: "folder", entries: [] });
    expect(rename().session).toMatchObject({ entryId: "/d/New folder (2)", isNew: true, createdPath: "/d/New folder (2)" });
    expect(browser().tab(tabId())?.selection).toEqual(["/d/New folder (2)"]);
    await cancelRename();
    expect(starts()[1]).toEqual({ kind: "delete", sources: ["/d/New folder (2)"], entries: [] });
  });

  it("removes nothing on Escape when the create job reported no path", async () => {
    host.on("start_operation", () => {
      listing = [...listing, item("New Text Document.txt")];
      return job("completed", { kind: "create", createdPaths: [] });
    });
    await createNewItem(tabId(), "textDocument");
    expect(rename().session?.entryId).toBe("/d/New Text Document.txt");
    await cancelRename();
    expect(starts().map((request) => request.kind)).toEqual(["create"]);
  });

  it("reports a failed create and opens no rename", async () => {
    host.on("start_operation", () => job("failed", { summary: { errors: [{ path: "/d", code: "ACCESS_DENIED", message: "Permission denied" }] } }));
    await createNewItem(tabId(), "folder");
    expect(errors).toEqual(["Permission denied"]);
    expect(rename().session).toBeNull();
  });
});
