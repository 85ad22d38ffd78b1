// Once per window: the updates store follows the loaded settings and application information,
// the download's progress events reach it, the start-up check runs when both are first loaded
// (when automatic checks and update checks are both on), the settings are read again after
// each check (it wrote lastCheckedMs, which a later change must keep), and the dialog draws.

import { useEffect, useRef } from "react";
import { subscribeEvent } from "../../ipc/events";
import { useSettingsStore } from "../../stores/settingsStore";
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

function useFollowedSettings(): void {
  const settings = useSettingsStore((state) => state.settings);
  const appInfo = useSettingsStore((state) => state.appInfo);
  useEffect(() => useUpdatesStore.getState().follow(settings, appInfo), [settings, appInfo]);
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
