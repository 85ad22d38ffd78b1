// The window's undo and redo keys: Ctrl+Z undoes, Ctrl+Y redoes (Ctrl+Shift+Z in the
// macOS-style preset). Text fields keep the keys for their own text.

import { useEffect } from "react";
import { useSettingsStore } from "../stores/settingsStore";
import { useOperationsStore } from "./operationsStore";

type HistoryKey = "undo" | "redo" | null;

function isTextTarget(target: EventTarget | null): boolean {
  return target instanceof HTMLElement && (target.isContentEditable || target.matches("input, textarea, select"));
}

export function historyKey(event: Pick<KeyboardEvent, "key" | "ctrlKey" | "metaKey" | "altKey" | "shiftKey">, preset: string): HistoryKey {
  if (!(event.ctrlKey || event.metaKey) || event.altKey) return null;
  const key = event.key.toLowerCase();
  if (key === "z") return event.shiftKey ? (preset === "macos-style" ? "redo" : null) : "undo";
  if (key === "y" && !event.shiftKey) return "redo";
  return null;
}

export function redoShortcut(preset: string): string {
  return preset === "macos-style" ? "Ctrl+Shift+Z" : "Ctrl+Y";
}

export function useOperationKeys(): void {
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.defaultPrevented || isTextTarget(event.target)) return;
      const action = historyKey(event, useSettingsStore.getState().settings?.general?.keyboardPreset ?? "windows");
      if (!action) return;
      event.preventDefault();
      void useOperationsStore.getState()[action]();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);
}
