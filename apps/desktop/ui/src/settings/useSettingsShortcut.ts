// Ctrl+, opens Settings from anywhere in the window except while typing into a field.

import { useEffect } from "react";
import { useUiStore } from "../stores/uiStore";

function typingTarget(target: EventTarget | null): boolean {
  return target instanceof HTMLElement && (target.isContentEditable || target.matches("input, textarea, select"));
}

function isSettingsShortcut(event: KeyboardEvent): boolean {
  return event.key === "," && event.ctrlKey && !event.altKey && !event.metaKey && !event.shiftKey;
}

export function useSettingsShortcut(): void {
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (!isSettingsShortcut(event) || typingTarget(event.target)) return;
      event.preventDefault();
      useUiStore.getState().openSettings();
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, []);
}
