import { describe, expect, it, vi } from "vitest";
import type { BrowserTab } from "../../model/tab";
import { comboFromEvent, isValidCombo, parseCombo } from "../../model/keybindings";
import type { KeyPress } from "../../model/keyPress";
import { presetAction } from "./presetAction";
import { comboMatches, resolveAction } from "./resolveAction";
import { shortcutSections } from "./helpShortcuts";
import { runUndoChain, type UndoSources } from "./undoChain";
import { windowKeyStep, type KeyEffects, type KeyState } from "./windowKeys";

/** A key press from text such as "Ctrl+Shift+Z" or "Alt+ArrowLeft"; "Meta+" for the meta key. */
function press(text: string, code?: string): KeyPress {
  const parts = text === "+" ? ["+"] : text.split("+");
  const key = parts.pop() ?? "";
  const has = (word: string) => parts.includes(word);
  return { key: key === "Space" ? " " : key, code, ctrlKey: has("Ctrl"), metaKey: has("Meta"), altKey: has("Alt"), shiftKey: has("Shift") };
}

describe("presetAction", () => {
  it.each<[string, string | null, string | null, string?]>([
    ["F2", "rename", "rename"],
    ["F5", null, null],
    ["ContextMenu", "contextMenu", "contextMenu"],
    ["F10", "contextMenu", "contextMenu"],
    ["Ctrl+Shift+F10", "contextMenu", "contextMenu"],
    ["Space", "quickLook", "quickLook"],
    ["Enter", "open", "rename"],
    ["Delete", "delete", "delete"],
    ["Shift+Delete", "permanentDelete", "permanentDelete"],
    ["Ctrl+Delete", null, "delete"],
    ["Ctrl+Alt+Delete", null, "permanentDelete"],
    ["Alt+ArrowLeft", "back", "back"],
    ["Alt+ArrowRight", "forward", "forward"],
    ["Alt+ArrowUp", "up", "up"],
    ["Alt+Enter", "properties", "properties"],
    ["Ctrl+Alt+v", "pasteMove", "pasteMove"],
    ["Ctrl+Alt+c", null, "copyPath"],
    ["Ctrl+Alt+x", null, null],
    ["Ctrl+z", "undo", "undo"],
    ["Meta+z", "undo", "undo"],
    ["Ctrl+Alt+z", null, null],
    ["z", null, null],
    ["Ctrl+Shift+Z", "redo", "redo"],
    ["Ctrl+y", "redo", "redo"],
    ["Ctrl+Shift+Y", null, null],
    ["Ctrl+a", "selectAll", "selectAll"],
    ["Ctrl+Shift+I", "invertSelection", "invertSelection"],
    ["Ctrl+Shift+C", "copyPath", "copyPath"],
    ["Ctrl+c", "copy", "copy"],
    ["Meta+c", "copy", "copy"],
    ["Ctrl+x", "cut", "cut"],
    ["Ctrl+Shift+V", "pasteShortcut", "pasteShortcut"],
    ["Ctrl+v", "paste", "paste"],
    ["Ctrl+d", "duplicate", "duplicate"],
    ["Ctrl+i", null, "properties"],
    ["Ctrl+o", null, "open"],
    ["Ctrl+ArrowDown", null, "open"],
    ["Ctrl+ArrowUp", null, "up"],
    ["Ctrl+[", null, "back"],
    ["Ctrl+]", null, "forward"],
    ["Ctrl+l", "editPath", "makeAlias"],
    ["Ctrl+r", null, "showOriginal"],
    ["Ctrl+Shift+G", null, "editPath"],
    // With Shift the period key reports ">" on common layouts; the physical key decides.
    ["Ctrl+Shift+>", "toggleHidden", "toggleHidden", "Period"],
    ["Ctrl+Shift+.", "toggleHidden", "toggleHidden"],
    ["Ctrl+Shift+>", null, null],
  ])("%s gives %s (windows) and %s (macos-style)", (text, windows, mac, code) => {
    expect(presetAction("windows", press(text, code))).toBe(windows);
    expect(presetAction("macos-style", press(text, code))).toBe(mac);
  });
});

describe("combinations", () => {
  it.each(["ctrl+shift+p", "Cmd+Shift+P", "Control+Shift+P", "Shift+Ctrl+p"])("%s matches Ctrl+Shift+P", (text) => {
    expect(comboMatches(text, press("Ctrl+Shift+P"))).toBe(true);
    expect(comboMatches(text, press("Ctrl+P"))).toBe(false);
    expect(comboMatches(text, press("Ctrl+Alt+Shift+P"))).toBe(false);
  });

  it("parses modifier words in any case and takes one key, a single character upper-cased", () => {
    expect(parseCombo("option+meta+f5")).toEqual({ ctrl: true, alt: true, shift: false, key: "f5" });
    expect(parseCombo("ctrl+q")).toEqual({ ctrl: true, alt: false, shift: false, key: "Q" });
    expect(parseCombo("Ctrl++")).toBeNull();
    expect(parseCombo("Ctrl+Shift")).toBeNull();
    expect(parseCombo("")).toBeNull();
    expect(parseCombo("Ctrl+A+B")).toBeNull();
  });

  it.each<[string, boolean]>([
    ["F24", true],
    ["F25", false],
    ["Ctrl+Shift+.", true],
    ["Alt+ContextMenu", true],
    ["Ctrl+Escape", false],
    ["Ctrl+>", false],
    ["Ctrl++", false],
  ])("%s valid: %s", (text, valid) => expect(isValidCombo(text)).toBe(valid));

  it("records the shifted period and digits by their physical keys", () => {
    expect(comboFromEvent(press("Ctrl+Shift+>", "Period"))).toBe("Ctrl+Shift+.");
    expect(comboFromEvent(press("Ctrl+Shift+#", "Digit3"))).toBe("Ctrl+Shift+3");
  });

  it("matches the period override by the physical key and the space bar as Space", () => {
    expect(comboMatches("Ctrl+Shift+.", press("Ctrl+Shift+>", "Period"))).toBe(true);
    expect(comboMatches("Alt+Space", press("Alt+Space"))).toBe(true);
  });
});

describe("resolveAction", () => {
  const overrides = [
    { action: "rename", combo: "Ctrl+R" },
    { action: "noSuchAction", combo: "Ctrl+J" },
    { action: "commandPalette", combo: "Ctrl+Shift+K" },
  ];

  it.each<[string, string | null]>([
    ["Ctrl+r", "rename"],
    ["F2", "rename"],
    ["Ctrl+j", null],
    ["Ctrl+Shift+K", "commandPalette"],
    ["Ctrl+k", "commandPalette"],
    ["Ctrl+Shift+P", "commandPalette"],
    ["Ctrl+Shift+D", "splitPane"],
    ["Ctrl+Shift+F2", "batchRename"],
    ["Ctrl+Alt+t", "powerTools"],
    ["F5", "copyToOtherPane"],
    ["F6", "moveToOtherPane"],
    ["Ctrl+c", "copy"],
  ])("%s resolves to %s: an override adds to the defaults", (text, action) => {
    expect(resolveAction("windows", press(text), overrides)).toBe(action);
  });
});

function tab(patch: Partial<BrowserTab> = {}): BrowserTab {
  return {
    id: "t1",
    location: { provider: "local", path: "/a", display: "/a" },
    selection: [],
    activeId: null,
    historyIndex: 0,
    viewMode: "details",
    ...patch,
  } as BrowserTab;
}

function state(patch: Partial<KeyState> = {}): KeyState {
  return {
    preset: "windows",
    overrides: [],
    browserShown: true,
    tab: tab(),
    tabCount: 1,
    splitEnabled: false,
    addressEditing: false,
    quickLookOpen: false,
    quickLookEnabled: true,
    helpAvailable: true,
    searchAvailable: true,
    focusInSearch: false,
    typingTarget: false,
    modalFocus: false,
    openOverlay: null,
    controlTarget: false,
    consumed: false,
    dragging: false,
    canPerform: () => true,
    canOpenNewWindow: true,
    ...patch,
  };
}

/** Effects that record their name and arguments. */
function recorder(): { fx: KeyEffects; calls: unknown[][] } {
  const calls: unknown[][] = [];
  const fx = new Proxy({} as KeyEffects, {
    get:
      (_, name) =>
      (...args: unknown[]) =>
        calls.push([name, ...args]),
  });
  return { fx, calls };
}

/** Both stages as the window runs them; the calls of the first stage that acted. */
function handle(text: string, patch: Partial<KeyState> = {}, code?: string): unknown[][] {
  const { fx, calls } = recorder();
  const event = press(text, code);
  if (!windowKeyStep(event, "before-target", state(patch), fx)) windowKeyStep(event, "after-target", state(patch), fx);
  return calls;
}

describe("the window key handler", () => {
  it.each<[string, Partial<KeyState>, unknown[][], string?]>([
    ["F11", { quickLookOpen: true }, [["toggleFullscreen"]]],
    ["F1", {}, [["toggleHelp"]]],
    ["F1", { helpAvailable: false }, []],
    ["Ctrl+Shift+P", { quickLookOpen: true }, []],
    ["Ctrl+Shift+P", { typingTarget: true }, [["togglePalette"]]],
    // The physical K key: on other layouts the key text differs.
    ["Ctrl+л", { typingTarget: true }, [["togglePalette"]], "KeyK"],
    ["Ctrl+Shift+P", { browserShown: false }, []],
    ["F6", { typingTarget: true, splitEnabled: true }, [["cycleFocus", false]]],
    ["Shift+F6", {}, [["cycleFocus", true]]],
    ["Escape", { addressEditing: true, typingTarget: true }, [["endAddressEdit"]]],
    ["Ctrl+f", { typingTarget: true }, [["focusSearch"]]],
    ["Ctrl+f", { focusInSearch: true, typingTarget: true }, []],
    ["Ctrl+e", { preset: "macos-style" }, []],
    ["Ctrl+c", { typingTarget: true }, []],
    ["Delete", { consumed: true }, []],
    ["Alt+Shift+Space", {}, [["toggleQuickLookFullscreen"]]],
    ["F5", { splitEnabled: true }, [["transferToOtherPane", "copy"]]],
    ["F5", {}, [["refreshKey"]]],
    ["F5", { tab: tab({ location: { provider: "home", path: "", display: "" } }) }, []],
    ["Ctrl+Shift+ArrowRight", { splitEnabled: true }, [["activatePane", "secondary"]]],
    ["Ctrl+Shift+X", { splitEnabled: true, overrides: [{ action: "moveToOtherPane", combo: "Ctrl+Shift+X" }] }, [["transferToOtherPane", "move"]]],
    ["Ctrl+Shift+X", { overrides: [{ action: "moveToOtherPane", combo: "Ctrl+Shift+X" }] }, []],
    ["Ctrl+z", {}, [["perform", "undo"]]],
    ["Ctrl+c", {}, []],
    ["Ctrl+c", { tab: tab({ selection: ["/a/x"] }) }, [["perform", "copy"]]],
    ["Ctrl+c", { tab: tab({ selection: ["/a/x"] }), canPerform: () => false }, []],
    ["Delete", { tab: tab({ selection: ["/a/x"] }) }, [["perform", "delete"]]],
    ["Delete", { tab: tab({ selection: ["/a/x"], location: { provider: "trash", path: "", display: "" } }) }, []],
    ["Delete", { tab: tab({ selection: ["/a/x"], location: { provider: "tag", path: "t1", display: "" } }) }, [["perform", "delete"]]],
    ["Shift+Delete", { tab: tab({ selection: ["/a/x"], location: { provider: "tag", path: "t1", display: "" } }) }, []],
    ["Shift+Delete", { tab: tab({ selection: ["/a/x"], location: { provider: "search", path: "{}", display: "" } }) }, [["perform", "permanentDelete"]]],
    ["Space", { tab: tab({ selection: ["/a/x"] }), controlTarget: true }, []],
    ["Space", { tab: tab({ selection: ["/a/x"] }), quickLookEnabled: false }, []],
    ["Space", { tab: tab({ selection: ["/a/x"] }) }, [["perform", "quickLook"]]],
    ["Enter", {}, []],
    ["Ctrl+r", {}, [["refresh"]]],
    ["Ctrl+r", { overrides: [{ action: "rename", combo: "Ctrl+R" }] }, [["perform", "rename"]]],
    ["Ctrl+Shift+#", {}, [["setView", "icons", "medium"]], "Digit3"],
    ["Ctrl+Shift+)", {}, [["setView", "gallery", undefined]], "Digit0"],
    ["Ctrl+2", { preset: "macos-style" }, [["setView", "details"]], "Digit2"],
    ["Ctrl+2", {}, [["activateTabAt", 2]], "Digit2"],
    ["Ctrl+=", { tab: tab({ viewMode: "icons" }) }, [["zoom", "in"]]],
    ["Ctrl+=", {}, []],
    ["Ctrl+Shift+>", {}, [["perform", "toggleHidden"]], "Period"],
    ["Ctrl+Shift+T", {}, [["reopenClosedTab"]]],
    ["Ctrl+Shift+W", {}, [["closeWindow"]]],
    ["Ctrl+t", {}, [["newTab"]]],
    ["Ctrl+n", { canOpenNewWindow: false }, []],
    ["Ctrl+w", {}, [["closeTab"]]],
    ["Ctrl+Tab", {}, []],
    ["Ctrl+Shift+Tab", { tabCount: 3 }, [["cycleTab", -1]]],
    ["Ctrl+PageDown", { tabCount: 2 }, [["cycleTab", 1]]],
    ["Ctrl+l", {}, [["perform", "editPath"]]],
    ["Alt+d", {}, [["beginAddressEdit"]]],
    ["Ctrl+b", {}, [["toggleSidebar"]]],
    ["Alt+p", {}, [["togglePreviewPane"]]],
    ["Alt+Shift+P", {}, [["toggleDetailsPane"]]],
    ["Ctrl+,", { tab: null }, [["openSettings"]]],
    ["Alt+ArrowLeft", {}, [["perform", "back"]]],
    ["Alt+ArrowUp", { tab: tab({ location: { provider: "archive", path: "/z.zip\u001f", display: "" } }) }, [["perform", "up"]]],
    ["Alt+ArrowUp", { tab: tab({ location: { provider: "trash", path: "", display: "" } }) }, []],
    ["Backspace", {}, []],
    ["Backspace", { tab: tab({ historyIndex: 2 }) }, [["back"]]],
    ["Escape", {}, []],
    ["Escape", { tab: tab({ selection: ["/a/x"] }) }, [["escape"]]],
    // A focused dialog or menu keeps every key from the window behind it.
    ["Backspace", { tab: tab({ historyIndex: 2 }), modalFocus: true }, []],
    ["Delete", { tab: tab({ selection: ["/a/x"] }), modalFocus: true }, []],
    ["Ctrl+f", { modalFocus: true }, []],
    ["Ctrl+t", { modalFocus: true }, []],
    ["F6", { modalFocus: true }, []],
    ["F1", { modalFocus: true }, []],
    ["Ctrl+k", { modalFocus: true }, []],
    ["F1", { modalFocus: true, openOverlay: "help" }, [["toggleHelp"]]],
    ["Ctrl+k", { modalFocus: true, openOverlay: "palette" }, [["togglePalette"]]],
    ["F11", { modalFocus: true }, [["toggleFullscreen"]]],
  ])("%s with %o runs %j", (text, patch, calls, code) => {
    expect(handle(text, patch, code)).toEqual(calls);
  });
});

function undoSources(patch: Partial<UndoSources> = {}): UndoSources & { log: string[] } {
  const log: string[] = [];
  const step = (name: string) => vi.fn(async () => void log.push(name));
  return {
    log,
    tagChangeUndoable: () => false,
    undoTagChange: step("tag"),
    operationUndoable: () => false,
    undoOperation: step("operation"),
    rotationUndoable: () => false,
    undoRotation: step("rotation"),
    quickActionUndoable: () => false,
    undoQuickAction: step("quickAction"),
    listPowerUndo: async () => [],
    undoPowerAction: vi.fn(async (id: string) => (log.push(`power ${id}`), { message: "Restored 3 files" })),
    success: (message) => void log.push(`notice ${message}`),
    refreshActiveLocalTab: () => void log.push("refresh"),
    reportError: (error) => void log.push(`error ${(error as { code: string }).code}`),
    ...patch,
  };
}

describe("the undo chain", () => {
  const powerFails = () => Promise.reject({ code: "ALREADY_EXISTS", message: "The item already exists." });
  const nothingToUndo = () => Promise.reject({ code: "INVALID_INPUT", message: "Nothing to undo." });
  const powerEntries = async () => [
    { id: "p2", label: "Renamed 3 files" },
    { id: "p1", label: "Older" },
  ];

  it.each<[string, Partial<UndoSources>, string[]]>([
    ["a tag change before the file operation", { tagChangeUndoable: () => true, operationUndoable: () => true }, ["tag"]],
    ["the file operation", { operationUndoable: () => true, rotationUndoable: () => true }, ["operation"]],
    ["the rotation", { rotationUndoable: () => true, quickActionUndoable: () => true }, ["rotation"]],
    ["the quick action", { quickActionUndoable: () => true }, ["quickAction"]],
    ["the newest power action", { listPowerUndo: powerEntries }, ["power p2", "notice Restored 3 files", "refresh"]],
    ["the operation client when the power action fails", { listPowerUndo: powerEntries, undoPowerAction: powerFails }, ["operation"]],
    [
      "nothing but the power failure when the operation client has nothing either",
      { listPowerUndo: powerEntries, undoPowerAction: powerFails, undoOperation: nothingToUndo },
      ["error ALREADY_EXISTS"],
    ],
    ["the operation client when no power action is listed", {}, ["operation"]],
    ["the operation client when the power list fails", { listPowerUndo: () => Promise.reject(new Error("missing")) }, ["operation"]],
    ["nothing shown for INVALID_INPUT", { undoOperation: nothingToUndo }, []],
    ["other failures shown", { undoOperation: () => Promise.reject({ code: "IO_ERROR", message: "Disk" }) }, ["error IO_ERROR"]],
  ])("undoes %s", async (_, patch, log) => {
    const sources = undoSources(patch);
    await runUndoChain(sources);
    expect(sources.log).toEqual(log);
  });
});

describe("the Help dialog's shortcut list", () => {
  it("filters rows by label or either preset's keys, drops empty sections and names the reported global shortcut", () => {
    const titles = (query: string) => shortcutSections(query, "Ctrl+Alt+E").map((section) => [section.title, section.rows.map((row) => row.label)]);
    expect(titles("ctrl+[")).toEqual([["Navigation", ["Go back"]]]);
    expect(titles("INVERT")).toEqual([["Selection", ["Invert selection"]]]);
    expect(titles("zzz")).toEqual([]);
    const global = shortcutSections("anywhere", "Ctrl+Alt+E")[0].rows[0];
    expect(global).toEqual({ label: "Open or focus Tervane from anywhere", windows: "Ctrl+Alt+E", mac: "Ctrl+Alt+E" });
    expect(shortcutSections("", "").map((section) => section.rows.length)).toEqual([7, 11, 12, 18, 9, 6]);
  });
});
