// The window-wide key handler's steps, in their order. The first stage runs before the focused
// element sees the key (full screen, Help, the palette, the focus regions work everywhere);
// the second runs after it, so fields keep their typing and a view that consumed a key keeps it.

import type { KeybindingOverride } from "../../ipc/generated/records";
import type { BrowserTab, PaneId } from "../../model/tab";
import type { IconSize, ViewMode, ZoomDirection } from "../../model/viewPrefs";
import type { KeyboardAction } from "../../model/keybindings";
import { comboMatches, overrideFor, resolveAction } from "./resolveAction";
import { physicalDigit, physicalLetter, isPeriod, type KeyPress } from "../../model/keyPress";
import type { KeyboardPreset } from "./presetAction";
import { showsDiskFiles } from "../../model/locations";

export type KeyStage = "before-target" | "after-target";

export interface KeyState {
  preset: KeyboardPreset;
  overrides: readonly KeybindingOverride[];
  /** The browser is showing (not a development view). */
  browserShown: boolean;
  /** The active tab while the browser is showing. */
  tab: BrowserTab | null;
  tabCount: number;
  splitEnabled: boolean;
  addressEditing: boolean;
  quickLookOpen: boolean;
  quickLookEnabled: boolean;
  helpAvailable: boolean;
  searchAvailable: boolean;
  focusInSearch: boolean;
  /** The key goes to an input, text area, select, editable element or an open dialog. */
  typingTarget: boolean;
  /** The focus is in a modal dialog or a menu: the window behind it takes no key. */
  modalFocus: boolean;
  /** The window's own overlay that is open, which its key closes again. */
  openOverlay: "help" | "palette" | null;
  /** The focus is on a button, link, field, media or button-role element. */
  controlTarget: boolean;
  /** A view or field already acted on the key. */
  consumed: boolean;
  dragging: boolean;
  /** The action's handler is at hand. */
  canPerform: (action: KeyboardAction) => boolean;
  canOpenNewWindow: boolean;
}

export interface KeyEffects {
  toggleFullscreen: () => void;
  toggleHelp: () => void;
  togglePalette: () => void;
  cycleFocus: (backward: boolean) => void;
  endAddressEdit: () => void;
  beginAddressEdit: () => void;
  focusSearch: () => void;
  toggleQuickLookFullscreen: () => void;
  transferToOtherPane: (mode: "copy" | "move") => void;
  activatePane: (pane: PaneId) => void;
  perform: (action: KeyboardAction) => void;
  refreshKey: () => void;
  refresh: () => void;
  copyPaths: () => void;
  setView: (mode: ViewMode, iconSize?: IconSize) => void;
  zoom: (direction: ZoomDirection) => void;
  toggleHidden: () => void;
  reopenClosedTab: () => void;
  closeWindow: () => void;
  newTab: () => void;
  newWindow: () => void;
  closeTab: () => void;
  cycleTab: (step: 1 | -1) => void;
  activateTabAt: (position: number) => void;
  toggleSidebar: () => void;
  togglePreviewPane: () => void;
  toggleDetailsPane: () => void;
  openSettings: () => void;
  back: () => void;
  forward: () => void;
  up: () => void;
  escape: () => void;
}

const WINDOWS_VIEW_DIGITS: Record<number, [ViewMode, IconSize?]> = {
  1: ["icons", "xlarge"],
  2: ["icons", "large"],
  3: ["icons", "medium"],
  4: ["icons", "small"],
  5: ["list"],
  6: ["details"],
  7: ["tiles"],
  8: ["content"],
  9: ["columns"],
  0: ["gallery"],
};
const MAC_VIEW_DIGITS: Record<number, ViewMode> = { 1: "icons", 2: "details", 3: "columns", 4: "gallery" };
const ZOOM_KEYS: Record<string, ZoomDirection> = { "=": "in", "+": "in", "-": "out", "0": "reset" };
const ZOOMING_VIEWS = new Set<ViewMode>(["icons", "tiles", "gallery"]);
const SELECTION_ACTIONS = new Set<KeyboardAction>(["copy", "cut"]);

/** Ctrl without Alt and Meta, the steps' plain Ctrl. */
const plainCtrl = (event: KeyPress) => event.ctrlKey && !event.altKey && !event.metaKey;
const noModifiers = (event: KeyPress) => !event.ctrlKey && !event.altKey && !event.metaKey && !event.shiftKey;

/** Runs the stage's steps; true when a step acted on the key (the caller then prevents the default). */
export function windowKeyStep(event: KeyPress, stage: KeyStage, state: KeyState, fx: KeyEffects): boolean {
  return stage === "before-target" ? beforeTarget(event, state, fx) : afterTarget(event, state, fx);
}

function beforeTarget(event: KeyPress, state: KeyState, fx: KeyEffects): boolean {
  if (event.key === "F11") return act(fx.toggleFullscreen);
  // Behind a dialog or a menu only Help and the palette answer, and only to close themselves.
  const opens = (overlay: KeyState["openOverlay"]) => !state.modalFocus || state.openOverlay === overlay;
  if (event.key === "F1" && !event.ctrlKey && !event.altKey && !event.metaKey && state.helpAvailable && opens("help")) return act(fx.toggleHelp);
  if (state.quickLookOpen) return false;
  if (state.browserShown && plainCtrl(event) && opens("palette")) {
    const letter = physicalLetter(event);
    if ((letter === "p" && event.shiftKey) || (letter === "k" && !event.shiftKey)) return act(fx.togglePalette);
  }
  if (state.modalFocus) return false;
  if (event.key === "F6" && !event.ctrlKey && !event.altKey && !event.metaKey) return act(() => fx.cycleFocus(event.shiftKey));
  return false;
}

function afterTarget(event: KeyPress, state: KeyState, fx: KeyEffects): boolean {
  if (state.quickLookOpen || state.modalFocus) return false;
  if (event.key === "Escape" && state.addressEditing) return act(fx.endAddressEdit);
  const letter = physicalLetter(event);
  if (plainCtrl(event) && !event.shiftKey && (letter === "f" || (letter === "e" && state.preset === "windows"))) {
    if (state.searchAvailable && !state.focusInSearch) return act(fx.focusSearch);
  }
  if (state.typingTarget || state.consumed) return false;
  const tab = state.browserShown ? state.tab : null;

  if (tab && event.altKey && event.shiftKey && !event.ctrlKey && !event.metaKey && (event.code === "Space" || event.key === " ")) {
    return act(fx.toggleQuickLookFullscreen);
  }
  if (tab && state.splitEnabled) {
    if (matchesOr(state, "copyToOtherPane", "F5", event)) return act(() => fx.transferToOtherPane("copy"));
    if (matchesOr(state, "moveToOtherPane", "F6", event)) return act(() => fx.transferToOtherPane("move"));
    if (plainCtrl(event) && event.shiftKey && event.key === "ArrowLeft") return act(() => fx.activatePane("primary"));
    if (plainCtrl(event) && event.shiftKey && event.key === "ArrowRight") return act(() => fx.activatePane("secondary"));
  }
  if (tab && runResolved(event, state, tab, fx)) return true;
  return fixedKeys(event, state, tab, fx);
}

/** The action's override when it has one, else its plain default key without modifiers. */
function matchesOr(state: KeyState, action: KeyboardAction, key: string, event: KeyPress): boolean {
  const override = overrideFor(action, state.overrides);
  return override ? comboMatches(override, event) : event.key === key && noModifiers(event);
}

function runResolved(event: KeyPress, state: KeyState, tab: BrowserTab, fx: KeyEffects): boolean {
  const action = resolveAction(state.preset, event, state.overrides);
  if (!action || action === "open" || action === "contextMenu") return false;
  const selected = tab.selection.length > 0;
  switch (action) {
    case "copyToOtherPane":
    case "moveToOtherPane":
      // Split view took these above; outside it F5 stays the refresh key below.
      return false;
    case "toggleSplitOrientation":
    case "toggleLinkedNavigation":
      if (!state.splitEnabled) return false;
      break;
    case "quickLook":
      if (state.controlTarget || !state.quickLookEnabled || tab.location.provider === "trash") return false;
      break;
    case "delete":
    case "permanentDelete":
      // A tag view's items are files too: they may go to the Trash, but are not deleted for good from there.
      if (!selected || !(showsDiskFiles(tab.location.provider) || (action === "delete" && tab.location.provider === "tag"))) return false;
      break;
    case "up":
      if (tab.location.provider !== "local" && tab.location.provider !== "archive") return false;
      break;
    default:
      if (SELECTION_ACTIONS.has(action) && !selected) return false;
  }
  if (!state.canPerform(action)) return false;
  return act(() => fx.perform(action));
}

function fixedKeys(event: KeyPress, state: KeyState, tab: BrowserTab | null, fx: KeyEffects): boolean {
  const ctrl = plainCtrl(event);
  const shift = event.shiftKey;
  const alt = event.altKey && !event.ctrlKey && !event.metaKey;
  const letter = physicalLetter(event);
  const provider = tab?.location.provider;

  if (tab && event.key === "F5" && noModifiers(event) && provider !== "home" && provider !== "recents" && !state.splitEnabled) {
    return act(fx.refreshKey);
  }
  if (ctrl && !shift && letter === "r") return act(fx.refresh);
  if (ctrl && shift && letter === "c") return act(fx.copyPaths);
  const digit = physicalDigit(event);
  if (tab && ctrl && digit !== null) {
    if (state.preset === "windows" && shift) {
      const [mode, size] = WINDOWS_VIEW_DIGITS[digit];
      return act(() => fx.setView(mode, size));
    }
    if (state.preset === "macos-style" && !shift && MAC_VIEW_DIGITS[digit]) return act(() => fx.setView(MAC_VIEW_DIGITS[digit]));
  }
  if (tab && ctrl && !shift && ZOOM_KEYS[event.key] && ZOOMING_VIEWS.has(tab.viewMode)) return act(() => fx.zoom(ZOOM_KEYS[event.key]));
  if (ctrl && shift && isPeriod(event)) return act(fx.toggleHidden);
  if (ctrl && shift && letter === "t") return act(fx.reopenClosedTab);
  if (ctrl && shift && letter === "w") return act(fx.closeWindow);
  if (ctrl && !shift && letter === "t") return act(fx.newTab);
  if (ctrl && !shift && letter === "n" && state.canOpenNewWindow) return act(fx.newWindow);
  if (ctrl && !shift && letter === "w") return act(fx.closeTab);
  if (ctrl && (event.key === "Tab" || event.key === "PageDown" || event.key === "PageUp")) {
    if (state.tabCount < 2) return false;
    const backward = event.key === "PageUp" || (event.key === "Tab" && shift);
    return act(() => fx.cycleTab(backward ? -1 : 1));
  }
  if (ctrl && !shift && state.preset === "windows" && digit !== null && digit >= 1) return act(() => fx.activateTabAt(digit));
  if ((ctrl && !shift && letter === "l") || (ctrl && shift && letter === "g") || (alt && !shift && letter === "d")) return act(fx.beginAddressEdit);
  if (ctrl && !shift && letter === "b") return act(fx.toggleSidebar);
  if (alt && letter === "p") return act(shift ? fx.toggleDetailsPane : fx.togglePreviewPane);
  if (ctrl && !shift && event.key === ",") return act(fx.openSettings);
  if (tab && alt && !shift && event.key === "ArrowLeft") return act(fx.back);
  if (tab && alt && !shift && event.key === "ArrowRight") return act(fx.forward);
  if (tab && alt && !shift && event.key === "ArrowUp" && provider === "local") return act(fx.up);
  if (tab && event.key === "Backspace" && noModifiers(event) && tab.historyIndex > 0) return act(fx.back);
  if (event.key === "Escape" && (state.dragging || (tab?.selection.length ?? 0) > 0)) return act(fx.escape);
  return false;
}

function act(effect: () => void): true {
  effect();
  return true;
}
