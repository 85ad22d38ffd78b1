import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { MockHost } from "../../bridge/mockHost";
import type { ListingEntry } from "../../model/entry";
import { localLocation } from "../../model/locations";
import { useBrowserStore } from "../../stores/browserStore";
import { useNotificationStore } from "../../stores/notificationStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { clipboardSelection, copyEntries, cutEntries, pasteInto } from "./clipboardActions";
import { useClipboardStore } from "./clipboardStore";

const initialBrowser = useBrowserStore.getState();
const initialClipboard = useClipboardStore.getState();
let host: MockHost;
let system: { paths: string[]; cut: boolean; internal?: string | null };
let errors: string[];

function item(path: string, kind: ListingEntry["kind"] = "file"): ListingEntry {
  return {
    id: path,
    location: localLocation(path),
    name: path.slice(path.lastIndexOf("/") + 1),
    kind,
    hidden: false,
    readOnly: false,
    isSystem: false,
    isSymlink: false,
  };
}

const entries = [item("/d/b"), item("/d/a"), item("/d/sub", "folder")];

beforeEach(async () => {
  useBrowserStore.setState(initialBrowser, true);
  useClipboardStore.setState(initialClipboard, true);
  useSettingsStore.setState({ settings: { views: {}, general: {}, operations: {}, recents: {}, extras: {} } as never, appInfo: { os: "linux" } as never });
  errors = [];
  useNotificationStore.setState({ push: () => "n", pushError: (_: unknown, title?: string) => (errors.push(title ?? ""), "e") } as never);
  system = { paths: [], cut: false };
  host = new MockHost().install();
  host.on("get_browser_bootstrap", () => Promise.reject("Command get_browser_bootstrap not found"));
  host.on("get_view_memory", () => null);
  host.on("record_recent", () => []);
  host.on("list_directory_stream", (args) => {
    host.sendChannelMessage(args.onBatch, 0, { requestId: args.requestId, entries, isFinal: true });
    host.endChannel(args.onBatch, 1);
    return { items: entries.length, batches: 1, cancelled: false, skippedErrors: 0, elapsedMs: 1, firstBatchMs: 1 };
  });
  host.on("get_clipboard_files", () => system);
  host.on("set_clipboard_files", (args) => ((system = args.payload as typeof system), null));
  host.on("start_operation", (args) => ({
    id: "j",
    kind: "copy",
    status: "queued",
    createdAt: 1,
    items: [],
    createdPaths: [],
    sources: (args.request as { sources: string[] }).sources,
  }));
  host.on("get_operation_history", () => ({}));
  await useBrowserStore.getState().init("main", localLocation("/d"));
});

afterEach(() => MockHost.uninstall());

const tabId = () => useBrowserStore.getState().activeTabId!;
const clipboard = () => useClipboardStore.getState();
const requests = () => host.callsOf("start_operation").map((call) => call.args.request);

describe("the item clipboard", () => {
  it("takes the selection in list order, else the active item", () => {
    useBrowserStore.getState().setSelection(tabId(), ["/d/b", "/d/sub"]);
    expect(clipboardSelection(tabId()).map((entry) => entry.id)).toEqual(["/d/sub", "/d/b"]);
    useBrowserStore.getState().setSelection(tabId(), []);
    useBrowserStore.getState().patchTab(tabId(), { activeId: "/d/a" });
    expect(clipboardSelection(tabId()).map((entry) => entry.id)).toEqual(["/d/a"]);
  });

  it("writes a cut with its own payload, marks the cut items, and a paste moves them and empties the clipboard", async () => {
    await cutEntries(tabId(), [entries[2], entries[1]]);
    expect(system).toEqual({
      paths: ["/d/sub", "/d/a"],
      cut: true,
      internal: JSON.stringify({
        mode: "cut",
        paths: [
          { path: "/d/sub", kind: "folder" },
          { path: "/d/a", kind: "file" },
        ],
      }),
    });
    expect([...clipboard().cutSet]).toEqual(["/d/sub", "/d/a"]);
    await pasteInto(tabId(), "/e");
    expect(requests()).toEqual([{ kind: "move", sources: ["/d/sub", "/d/a"], destination: "/e", preserveTimestamps: true, verifyCopy: false, entries: [] }]);
    expect(system).toEqual({ paths: [], cut: false });
    expect(clipboard()).toMatchObject({ mode: null, paths: [] });
    expect(clipboard().cutSet.size).toBe(0);
  });

  it("pastes a file list another program put there as a copy into the tab's folder", async () => {
    system = { paths: ["/elsewhere/x.png"], cut: false };
    await pasteInto(tabId());
    expect(requests()).toEqual([{ kind: "copy", sources: ["/elsewhere/x.png"], destination: "/d", preserveTimestamps: true, verifyCopy: false, entries: [] }]);
    expect(clipboard().mode).toBe("copy");
  });

  it("does nothing with an empty clipboard, and reports a refused write", async () => {
    await pasteInto(tabId());
    expect(requests()).toEqual([]);
    host.fail("set_clipboard_files", { code: "INTERNAL", message: "The system clipboard is not available." });
    await copyEntries(tabId(), [entries[0]]);
    expect(errors).toEqual(["Could not update the clipboard"]);
  });

  it("keeps an archive's entries in the page and extracts them on paste", async () => {
    useBrowserStore.getState().patchTab(tabId(), { location: { provider: "archive", path: "/z.zip", display: "/z.zip" } });
    const inner = { ...item("/z.zip/doc.txt"), location: { provider: "archive" as const, path: "doc.txt", display: "doc.txt" } };
    await copyEntries(tabId(), [inner]);
    expect(host.callsOf("set_clipboard_files")).toEqual([]);
    // Reading back leaves the archive payload alone.
    await clipboard().refreshFromOs(true);
    expect(host.callsOf("get_clipboard_files")).toEqual([]);
    useBrowserStore.getState().patchTab(tabId(), { location: localLocation("/d") });
    await pasteInto(tabId());
    expect(requests()).toEqual([{ kind: "extract", sources: [], archive: "/z.zip", entries: ["doc.txt"], destination: "/d", preserveTimestamps: true }]);
  });

  it("sends each archive row's entry path, not the listed folder's location", async () => {
    const folder = "/z.zip\u001fdocs";
    const hex = (text: string) => Array.from(new TextEncoder().encode(text), (byte) => byte.toString(16).padStart(2, "0")).join("");
    useBrowserStore.getState().patchTab(tabId(), { location: { provider: "archive", path: folder, display: "z.zip/docs" } });
    // Every row of an archive listing carries the listed folder as its location.
    const row = (inner: string) => ({
      ...item(`/z.zip/${inner}`),
      id: `archive-entry:${hex(folder)}|${hex(inner)}`,
      location: { provider: "archive" as const, path: folder, display: "z.zip/docs" },
    });
    await copyEntries(tabId(), [row("docs/a.txt"), row("docs/sub")]);
    useBrowserStore.getState().patchTab(tabId(), { location: localLocation("/d") });
    await pasteInto(tabId());
    expect(requests()).toEqual([
      { kind: "extract", sources: [], archive: folder, entries: ["docs/a.txt", "docs/sub"], destination: "/d", preserveTimestamps: true },
    ]);
  });
});
