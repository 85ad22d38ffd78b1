import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { PointerEvent as ReactPointerEvent } from "react";
import { MockHost } from "../../bridge/mockHost";
import type { ListingEntry } from "../../model/entry";
import { localLocation } from "../../model/locations";
import { useBrowserStore } from "../../stores/browserStore";
import { useNotificationStore } from "../../stores/notificationStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { pressItem } from "./dragEngine";
import { useDragStore } from "./dragStore";

const initialBrowser = useBrowserStore.getState();
let host: MockHost;
let under: HTMLElement | null;
let volumeAnswers: Map<string, ((key: string) => void)[]>;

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

const listings: Record<string, ListingEntry[]> = {
  "/d": [item("/d/a.txt"), item("/d/docs", "folder")],
  "/d/docs": [],
  "/e": [],
};

function folderElement(path: string, kind = "folder"): HTMLElement {
  const element = document.createElement("div");
  element.dataset.dropKind = kind;
  element.dataset.dropPath = path;
  document.body.append(element);
  return element;
}

function backEnd(): MockHost {
  const mock = new MockHost().install();
  mock.on("get_browser_bootstrap", () => Promise.reject("Command get_browser_bootstrap not found"));
  mock.on("get_view_memory", () => null);
  mock.on("cancel_stream", () => true);
  mock.on("record_recent", () => []);
  mock.on("list_directory_stream", (args) => {
    const entries = listings[args.path as string] ?? [];
    mock.sendChannelMessage(args.onBatch, 0, { requestId: args.requestId, entries, isFinal: true });
    mock.endChannel(args.onBatch, 1);
    return { items: entries.length, batches: 1, cancelled: false, skippedErrors: 0, elapsedMs: 1, firstBatchMs: 1 };
  });
  mock.on(
    "get_volume_key",
    (args) =>
      new Promise((resolve) => {
        const path = args.path as string;
        volumeAnswers.set(path, [...(volumeAnswers.get(path) ?? []), resolve]);
      }),
  );
  return mock;
}

const browser = () => useBrowserStore.getState();
const tab = () => browser().tab(browser().activeTabId!)!;
const chip = () => useDragStore.getState().chip;
const fileA = () => tab().entries.find((entry) => entry.id === "/d/a.txt")!;

function pointer(type: string, x: number, y: number): void {
  const event = new MouseEvent(type, { clientX: x, clientY: y, bubbles: true });
  Object.defineProperty(event, "pointerId", { value: 1 });
  window.dispatchEvent(event);
}

function press(entry: ListingEntry): void {
  const element = document.createElement("div");
  document.body.append(element);
  pressItem(
    { button: 0, pointerId: 1, clientX: 10, clientY: 10, pointerType: "mouse", target: element, currentTarget: element } as unknown as ReactPointerEvent,
    tab().id,
    entry,
  );
}

/** Moves the pointer onto `element` (found there by the stubbed hit test). */
function over(element: HTMLElement | null, x = 100): void {
  under = element;
  pointer("pointermove", x, 100);
}

async function answerVolume(path: string, key: string): Promise<void> {
  for (const resolve of volumeAnswers.get(path) ?? []) resolve(key);
  volumeAnswers.delete(path);
  await vi.advanceTimersByTimeAsync(0);
}

beforeEach(async () => {
  useBrowserStore.setState(initialBrowser, true);
  useSettingsStore.setState({
    settings: { views: {}, general: { springLoadedFolders: true, springLoadDelayMs: 300 }, recents: {}, extras: {} } as never,
    appInfo: { os: "linux" } as never,
  });
  useNotificationStore.setState({ push: () => "n", pushError: () => "e" } as never);
  volumeAnswers = new Map();
  under = null;
  document.elementFromPoint = () => under;
  host = backEnd();
  await browser().init("main", localLocation("/d"));
  useBrowserStore.setState({ platform: "linux" });
  vi.useFakeTimers();
});

afterEach(() => {
  pointer("pointerup", 100, 100);
  vi.useRealTimers();
  MockHost.uninstall();
  document.body.replaceChildren();
});

describe("spring-loaded folders", () => {
  it("open after the delay and jump back to the remembered history position when the pointer leaves", async () => {
    const docs = folderElement("/d/docs");
    const elsewhere = folderElement("/e", "sidebar-folder");
    press(fileA());
    over(docs, 20);
    expect(document.body.dataset.dragActive).toBe("true");
    expect(docs.dataset.dropActive).toBe("true");
    await vi.advanceTimersByTimeAsync(299);
    expect(tab().location.path).toBe("/d");
    await vi.advanceTimersByTimeAsync(1);
    expect(tab().location.path).toBe("/d/docs");
    expect(chip()?.springCount).toBe(1);

    over(elsewhere);
    await vi.advanceTimersByTimeAsync(0);
    expect(tab().location.path).toBe("/d");
    // Back by jumping, not by a new history entry.
    expect(tab().historyIndex).toBe(0);
    expect(tab().history.map((entry) => entry.location.path)).toEqual(["/d", "/d/docs"]);
  });

  it("a timer of a target left before it fires opens nothing", async () => {
    const docs = folderElement("/d/docs");
    press(fileA());
    over(docs, 20);
    await vi.advanceTimersByTimeAsync(200);
    over(null);
    await vi.advanceTimersByTimeAsync(500);
    expect(tab().location.path).toBe("/d");
  });
});

describe("the volume rule", () => {
  it("copies across volumes, and a late answer for an earlier target changes nothing", async () => {
    const far = folderElement("/x");
    const near = folderElement("/y");
    press(fileA());
    over(far, 20);
    expect(chip()?.effect).toBe("move");
    over(near);
    await answerVolume("/d/a.txt", "vol-1");
    await answerVolume("/y", "vol-1");
    expect(chip()?.effect).toBe("move");
    // The answer for the folder left behind comes last and would make it a copy.
    await answerVolume("/x", "vol-2");
    expect(chip()?.effect).toBe("move");

    over(far, 140);
    await answerVolume("/x", "vol-2");
    expect(chip()?.effect).toBe("copy");
  });

  it("an answer arriving after the drag was cancelled is ignored, and nothing is dropped", async () => {
    const far = folderElement("/x");
    press(fileA());
    over(far, 20);
    window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" }));
    expect(chip()).toBeNull();
    expect(far.hasAttribute("data-drop-active")).toBe(false);
    pointer("pointerup", 100, 100);
    await answerVolume("/d/a.txt", "vol-1");
    await answerVolume("/x", "vol-2");
    expect(chip()).toBeNull();
    expect(host.callsOf("start_operation")).toHaveLength(0);
  });
});

describe("cancelling a drag", () => {
  const cancels: [string, () => void][] = [
    ["Escape", () => window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" }))],
    ["a pointer cancel", () => pointer("pointercancel", 100, 100)],
  ];
  it.each(cancels)("by %s reverts the spring, and moving on with the button held neither restarts it nor drops", async (_, cancel) => {
    const docs = folderElement("/d/docs");
    press(fileA());
    over(docs, 20);
    await vi.advanceTimersByTimeAsync(300);
    expect(tab().location.path).toBe("/d/docs");

    cancel();
    await vi.advanceTimersByTimeAsync(0);
    expect(tab().location.path).toBe("/d");
    expect(document.body.dataset.dragActive).toBeUndefined();

    over(docs, 160);
    expect(chip()).toBeNull();
    expect(document.body.dataset.dragActive).toBeUndefined();
    pointer("pointerup", 160, 100);
    await vi.advanceTimersByTimeAsync(0);
    expect(host.callsOf("start_operation")).toHaveLength(0);
  });
});

describe("the session's window listeners", () => {
  it("are there only while a press or a drag lasts, however it ends", async () => {
    const live = new Map<string, Set<unknown>>();
    const add = window.addEventListener.bind(window);
    const remove = window.removeEventListener.bind(window);
    const tracked = new Set(["pointermove", "pointerup", "pointercancel", "keydown", "keyup"]);
    vi.spyOn(window, "addEventListener").mockImplementation((type: string, listener, options) => {
      if (tracked.has(type)) live.set(type, (live.get(type) ?? new Set()).add(listener));
      add(type, listener, options);
    });
    vi.spyOn(window, "removeEventListener").mockImplementation((type: string, listener, options) => {
      live.get(type)?.delete(listener);
      remove(type, listener, options);
    });
    const count = () => [...live.values()].reduce((sum, listeners) => sum + listeners.size, 0);
    const docs = folderElement("/d/docs");
    const ends: (() => void)[] = [
      () => pointer("pointerup", 100, 100),
      () => window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" })),
      () => pointer("pointercancel", 100, 100),
    ];
    for (const end of ends) {
      press(fileA());
      expect(count()).toBe(4);
      over(docs, 20);
      expect(count()).toBe(6);
      end();
      pointer("pointerup", 100, 100);
      await vi.advanceTimersByTimeAsync(0);
      expect(count()).toBe(0);
    }
    vi.restoreAllMocks();
  });
});

describe("dropping on a tag", () => {
  it("gives every dragged path the tag", async () => {
    host.on("set_tags", () => ({ updated: 1, portableWritten: 0, portableSkipped: 0, canUndo: true })).on("list_tags", () => []);
    const work = folderElement("tag-work", "tag");
    press(fileA());
    over(work);
    expect(chip()?.refusal).toBeNull();
    pointer("pointerup", 100, 100);
    await vi.advanceTimersByTimeAsync(0);
    const changes = host.callsOf("set_tags").filter((call) => (call.args.paths as string[]).length);
    expect(changes.map((call) => call.args)).toEqual([{ paths: ["/d/a.txt"], addTagIds: ["tag-work"], removeTagIds: [] }]);
    // A tag takes the items in place: no copy or move is asked for.
    expect(host.callsOf("start_operation")).toHaveLength(0);
  });

  it("asks no volume for a tag, and a folder on another volume passed on the way leaves the Trash a move", async () => {
    const far = folderElement("/x");
    const work = folderElement("tag-work", "tag");
    const trash = folderElement("", "trash");
    press(fileA());
    over(far, 20);
    await answerVolume("/d/a.txt", "vol-1");
    await answerVolume("/x", "vol-2");
    expect(chip()?.effect).toBe("copy");
    over(work);
    expect(volumeAnswers.has("tag-work")).toBe(false);
    over(trash);
    expect(chip()?.effect).toBe("move");
  });
});
