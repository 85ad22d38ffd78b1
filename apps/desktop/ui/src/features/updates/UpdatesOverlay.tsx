// Once per window: the updates store follows the loaded settings and application information
// and whether the platform installs packages, the download's progress events reach it, the
// start-up check runs when the settings and information are first loaded (when automatic checks
// and update checks are both on), the settings are read again after each check (it wrote
// lastCheckedMs, which a later change must keep), and the dialog draws.

import { useEffect, useRef } from "react";
import { subscribeEvent } from "../../ipc/events";
import { useBrowserStore } from "../../stores/browserStore";
import { usePlatformStore } from "../../stores/platformStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { useUiStore } from "../../stores/uiStore";
import { UpdateDialog } from "./UpdateDialog";
import { UPDATE_PROGRESS_EVENT, useUpdatesStore, type UpdateDownloadProgress } from "./updatesStore";

function useStartupCheck(): void {
  const loaded = useSettingsStore((state) => state.settings !== null && state.appInfo !== null);
  const checked = useRef(false);
  useEffect(() => {
    if (!loaded || checked.current) return;
    checked.current = true;
    const updates = useSettingsStore.getState().settings?.updates;
    if (updates?.autoCheck && updates.updateChecksEnabled) void useUpdatesStore.getState().check({ manual: false });
  }, [loaded]);
}

/** The package's folder in a new tab with the package selected, over any dialog that was open. */
function showInFolder(path: string): void {
  useUiStore.getState().closeSettings();
  useUpdatesStore.getState().dismissPopup();
  void useBrowserStore.getState().revealInFolder(path, true);
}

function useFollowedSettings(): void {
  const settings = useSettingsStore((state) => state.settings);
  const appInfo = useSettingsStore((state) => state.appInfo);
  const installs = usePlatformStore((state) => state.capabilities?.supportsUpdateInstall === true);
  useEffect(() => useUpdatesStore.getState().follow({ settings, appInfo, installs, showInFolder }), [settings, appInfo, installs]);
  const checkedAt = useUpdatesStore((state) => state.result?.checkedAtMs);
  useEffect(() => {
    if (checkedAt !== undefined) void useSettingsStore.getState().refresh();
  }, [checkedAt]);
}

export function UpdatesOverlay() {
  useFollowedSettings();
  useEffect(() => subscribeEvent<UpdateDownloadProgress>(UPDATE_PROGRESS_EVENT, (progress) => useUpdatesStore.getState().handleProgress(progress)), []);
  useStartupCheck();
  return <UpdateDialog />;
}
