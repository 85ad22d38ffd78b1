// The keyboard actions a user can bind, their defaults under each keyboard preset, and the
// combination text: how a key press is written and which texts name a usable combination.

import type { KeybindingOverride } from "../ipc/generated/records";
import { comboKeyName, type KeyPress } from "./keyPress";

/** Shown where an action has no default combination. */
export const NO_COMBO = "—";

// The actions in the order the settings page lists them, each with its default under the
// windows and the macos-style preset.
export const KEYBOARD_ACTIONS = [
  ["commandPalette", "Ctrl+Shift+P", "Ctrl+Shift+P"],
  ["splitPane", "Ctrl+Shift+D", "Ctrl+Shift+D"],
  ["toggleSplitOrientation", NO_COMBO, NO_COMBO],
  ["toggleLinkedNavigation", NO_COMBO, NO_COMBO],
  ["batchRename", "Ctrl+Shift+F2", "Ctrl+Shift+F2"],
  ["powerTools", "Ctrl+Alt+T", "Ctrl+Alt+T"],
  ["pinTab", NO_COMBO, NO_COMBO],
  ["copyToOtherPane", "F5", "F5"],
  ["moveToOtherPane", "F6", "F6"],
  ["open", "Enter", "Ctrl+Down"],
  ["rename", "F2", "Enter"],
  ["quickLook", "Space", "Space"],
  ["back", "Alt+Left", "Ctrl+["],
  ["forward", "Alt+Right", "Ctrl+]"],
  ["up", "Alt+Up", "Ctrl+Up"],
  ["editPath", "Ctrl+L", "Ctrl+Shift+G"],
  ["copy", "Ctrl+C", "Ctrl+C"],
  ["cut", "Ctrl+X", "Ctrl+X"],
  ["paste", "Ctrl+V", "Ctrl+V"],
  ["pasteMove", "Ctrl+Alt+V", "Ctrl+Alt+V"],
  ["pasteShortcut", "Ctrl+Shift+V", "Ctrl+Shift+V"],
  ["copyPath", "Ctrl+Shift+C", "Ctrl+Shift+C"],
  ["duplicate", "Ctrl+D", "Ctrl+D"],
  ["makeAlias", NO_COMBO, "Ctrl+L"],
  ["showOriginal", NO_COMBO, "Ctrl+R"],
  ["selectAll", "Ctrl+A", "Ctrl+A"],
  ["invertSelection", "Ctrl+Shift+I", "Ctrl+Shift+I"],
  ["undo", "Ctrl+Z", "Ctrl+Z"],
  ["redo", "Ctrl+Y", "Ctrl+Shift+Z"],
  ["delete", "Delete", "Ctrl+Delete"],
  ["permanentDelete", "Shift+Delete", "Ctrl+Alt+Delete"],
  ["properties", "Alt+Enter", "Ctrl+I"],
  ["toggleHidden", "Ctrl+Shift+.", "Ctrl+Shift+."],
  ["contextMenu", "Shift+F10", "Shift+F10"],
] as const;

export type KeyboardAction = (typeof KEYBOARD_ACTIONS)[number][0];

export function defaultCombo(action: KeyboardAction, preset: string): string {
  const row = KEYBOARD_ACTIONS.find(([id]) => id === action);
  if (!row) return NO_COMBO;
  return preset === "macos-style" ? row[2] : row[1];
}

const NAMED_KEYS = new Set([
  "arrowleft",
  "arrowright",
  "arrowup",
  "arrowdown",
  "space",
  "tab",
  "enter",
  "delete",
  "backspace",
  "insert",
  "home",
  "end",
  "pageup",
  "pagedown",
  "contextmenu",
]);
const FUNCTION_KEY = /^f([1-9]|1[0-9]|2[0-4])$/;
const SINGLE_KEY = /^[a-z0-9[\]\\,./;'`=-]$/;

interface ParsedCombo {
  ctrl: boolean;
  alt: boolean;
  shift: boolean;
  /** The key part; a single character upper-cased. */
  key: string;
}

/** Parts joined by "+": modifier words in any case and exactly one key; null when unparsable. */
export function parseCombo(text: string): ParsedCombo | null {
  const parts = text.split("+");
  if (parts.some((part) => part.length === 0)) return null;
  const combo: ParsedCombo = { ctrl: false, alt: false, shift: false, key: "" };
  let keys = 0;
  for (const part of parts) {
    const word = part.toLowerCase();
    if (word === "ctrl" || word === "cmd" || word === "meta" || word === "control") combo.ctrl = true;
    else if (word === "alt" || word === "option") combo.alt = true;
    else if (word === "shift") combo.shift = true;
    else {
      keys += 1;
      combo.key = part.length === 1 ? part.toUpperCase() : part;
    }
  }
  return keys === 1 ? combo : null;
}

/** Parsable, with a function key F1..F24, a named key or a single usable character. */
export function isValidCombo(text: string): boolean {
  const combo = parseCombo(text);
  if (!combo) return false;
  const key = combo.key.toLowerCase();
  return FUNCTION_KEY.test(key) || NAMED_KEYS.has(key) || SINGLE_KEY.test(key);
}

/** The combination of a key press: Ctrl (or the meta key), Alt, Shift, then the key itself. */
export function comboFromEvent(event: KeyPress): string {
  const parts: string[] = [];
  if (event.ctrlKey || event.metaKey) parts.push("Ctrl");
  if (event.altKey) parts.push("Alt");
  if (event.shiftKey) parts.push("Shift");
  const key = comboKeyName(event);
  if (key !== null) parts.push(key);
  return parts.join("+");
}

/** The overrides with the action's own replaced by `combo` (appended last), or removed for null. */
export function withOverride(overrides: readonly KeybindingOverride[], action: KeyboardAction, combo: string | null): KeybindingOverride[] {
  const others = overrides.filter((override) => override.action !== action);
  return combo === null ? others : [...others, { action, combo }];
}
