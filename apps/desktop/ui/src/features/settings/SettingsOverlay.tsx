// The settings dialog while it is open. It is loaded on first use, so the page's first chunk
// holds what its first paint needs.

import { lazy, Suspense } from "react";
import { useUiStore } from "../../stores/uiStore";

const SettingsDialog = lazy(() => import("./SettingsDialog").then((module) => ({ default: module.SettingsDialog })));

export function SettingsOverlay() {
  const settingsOpen = useUiStore((state) => state.settingsOpen);
  if (!settingsOpen) return null;
  return (
    <Suspense fallback={null}>
      <SettingsDialog />
    </Suspense>
  );
}
