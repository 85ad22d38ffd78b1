// The window keys of the layout: F6 and Shift+F6 cycle the focus regions (before the other keys,
// so they work inside fields and in split view), Ctrl+B and Alt+P / Alt+Shift+P flip the sidebar
// and the side panes, Ctrl+L begins editing the address and Escape ends it.

import { useEffect } from "react";
import { announce } from "../../feedback/Announcer";
import { translate } from "../../i18n/translate";
import { useSettingsStore } from "../../stores/settingsStore";
import { useUiStore } from "../../stores/uiStore";
import { currentIndex, focusRegion, regionCandidates, stepIndex } from "./focusRegions";

function cycleRegions(backward: boolean): void {
  const candidates = regionCandidates(document);
  if (!candidates.length) return;
  const target = candidates[stepIndex(candidates.length, currentIndex(candidates, document.activeElement), backward)];
  focusRegion(target);
  const name = target.dataset.region ?? "";
  useUiStore.getState().setActiveRegion(name);
  announce(translate("status.focusRegion", { region: name }));
}

const flip = (change: (shell: { sidebarCollapsed: boolean; previewPaneOpen: boolean; detailsPaneOpen: boolean }) => void) =>
  void useSettingsStore.getState().mutate((draft) => change(draft.shell));

function consume(event: KeyboardEvent): void {
  event.preventDefault();
  event.stopPropagation();
}

export function useLayoutKeys(): void {
  useEffect(() => {
    const onRegionKey = (event: KeyboardEvent) => {
      if (event.key !== "F6" || event.ctrlKey || event.metaKey || event.altKey) return;
      cycleRegions(event.shiftKey);
      consume(event);
    };
    // After the focused element: the address field's own Escape also moves the focus on.
    const onWindowKey = (event: KeyboardEvent) => {
      if (event.defaultPrevented) return;
      const ctrl = event.ctrlKey || event.metaKey;
      const key = event.key.toLowerCase();
      if (ctrl && !event.altKey && !event.shiftKey && key === "b") flip((shell) => void (shell.sidebarCollapsed = !shell.sidebarCollapsed));
      else if (event.altKey && !ctrl && key === "p" && event.shiftKey) flip((shell) => void (shell.detailsPaneOpen = !shell.detailsPaneOpen));
      else if (event.altKey && !ctrl && key === "p") flip((shell) => void (shell.previewPaneOpen = !shell.previewPaneOpen));
      else if (ctrl && !event.altKey && !event.shiftKey && key === "l") useUiStore.getState().beginAddressEdit();
      else if (event.key === "Escape" && useUiStore.getState().addressEditing) useUiStore.getState().endAddressEdit();
      else return;
      consume(event);
    };
    window.addEventListener("keydown", onRegionKey, true);
    window.addEventListener("keydown", onWindowKey);
    return () => {
      window.removeEventListener("keydown", onRegionKey, true);
      window.removeEventListener("keydown", onWindowKey);
    };
  }, []);
}
