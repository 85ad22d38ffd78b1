// The preset map: which named action a key press means under the windows or the macos-style
// preset, before any override. The folder views read it too, so both agree on Enter, F2,
// Space and Alt+Enter.

import type { KeyboardAction } from "../../model/keybindings";
import { ctrlOf, isPeriod, type KeyPress } from "../../model/keyPress";

export type KeyboardPreset = "windows" | "macos-style";

export function presetOf(value: string | undefined): KeyboardPreset {
  return value === "macos-style" ? "macos-style" : "windows";
}

export function presetAction(preset: KeyboardPreset, event: KeyPress): KeyboardAction | null {
  const key = event.key.toLowerCase();
  const ctrl = ctrlOf(event);
  const { altKey: alt, shiftKey: shift } = event;
  const mac = preset === "macos-style";

  if (!ctrl && !alt && !shift) {
    if (key === "f2") return "rename";
    if (key === "f5") return null;
    if (key === "contextmenu" || key === "f10") return "contextMenu";
    if (key === " ") return "quickLook";
    if (key === "enter") return mac ? "rename" : "open";
  }
  if (key === "f10" && shift) return "contextMenu";
  if (key === "delete" && !ctrl && !alt) return shift ? "permanentDelete" : "delete";
  if (mac && key === "delete" && ctrl) return alt ? "permanentDelete" : "delete";
  if (alt && !ctrl) {
    if (key === "arrowleft") return "back";
    if (key === "arrowright") return "forward";
    if (key === "arrowup") return "up";
    if (key === "enter") return "properties";
    return null;
  }
  if (ctrl && alt) {
    if (key === "v") return "pasteMove";
    if (key === "c" && mac) return "copyPath";
    return null;
  }
  if (!ctrl) return null;
  if (key === "z" && !shift) return "undo";
  if ((key === "z" && shift) || (key === "y" && !shift)) return "redo";
  if (key === "a") return "selectAll";
  if (key === "i" && shift) return "invertSelection";
  if (key === "c" && shift) return "copyPath";
  if (key === "c") return "copy";
  if (key === "x" && !shift) return "cut";
  if (key === "v" && shift) return "pasteShortcut";
  if (key === "v") return "paste";
  if (key === "d" && !shift) return "duplicate";
  if (mac) {
    if (key === "i") return "properties";
    if (key === "o" || key === "arrowdown") return "open";
    if (key === "arrowup") return "up";
    if (key === "[") return "back";
    if (key === "]") return "forward";
  }
  if (key === "l") return mac ? "makeAlias" : "editPath";
  if (key === "r" && mac) return "showOriginal";
  if (key === "g" && shift && mac) return "editPath";
  if (shift && isPeriod(event)) return "toggleHidden";
  return null;
}
