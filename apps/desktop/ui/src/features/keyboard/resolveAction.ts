// Which action a key press names: the user's overrides first, then the fixed defaults, then
// the preset map. An override adds a combination; the action keeps its defaults.

import type { KeybindingOverride } from "../../ipc/generated/records";
import { KEYBOARD_ACTIONS, parseCombo, type KeyboardAction } from "../../model/keybindings";
import { comboKeyName, ctrlOf, type KeyPress } from "../../model/keyPress";
import { presetAction, type KeyboardPreset } from "./presetAction";

export function comboMatches(text: string, event: KeyPress): boolean {
  const combo = parseCombo(text);
  if (!combo) return false;
  if (combo.ctrl !== ctrlOf(event) || combo.alt !== event.altKey || combo.shift !== event.shiftKey) return false;
  const key = comboKeyName(event);
  return key !== null && key.toLowerCase() === combo.key.toLowerCase();
}

const FIXED_DEFAULTS: readonly (readonly [KeyboardAction, string])[] = [
  ["commandPalette", "Ctrl+Shift+P"],
  ["commandPalette", "Ctrl+K"],
  ["splitPane", "Ctrl+Shift+D"],
  ["batchRename", "Ctrl+Shift+F2"],
  ["powerTools", "Ctrl+Alt+T"],
  ["copyToOtherPane", "F5"],
  ["moveToOtherPane", "F6"],
];

const KNOWN_ACTIONS = new Set<string>(KEYBOARD_ACTIONS.map(([id]) => id));

/** The action's override combination, else undefined. */
export function overrideFor(action: KeyboardAction, overrides: readonly KeybindingOverride[]): string | undefined {
  return overrides.find((override) => override.action === action)?.combo;
}

export function resolveAction(preset: KeyboardPreset, event: KeyPress, overrides: readonly KeybindingOverride[]): KeyboardAction | null {
  for (const override of overrides) {
    if (KNOWN_ACTIONS.has(override.action) && comboMatches(override.combo, event)) return override.action as KeyboardAction;
  }
  for (const [action, combo] of FIXED_DEFAULTS) if (comboMatches(combo, event)) return action;
  return presetAction(preset, event);
}
