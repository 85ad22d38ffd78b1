// A tab's view options made the default of every folder: they are written into the settings, so
// the work spans the browser store and the settings store and lives here rather than in either.

import { translate } from "../i18n/translate";
import { api } from "../ipc/api";
import { normalizeError } from "../ipc/errors";
import { notices } from "../services/notices";
import { useBrowserStore } from "../stores/browserStore";
import { useSettingsStore } from "../stores/settingsStore";

const NOTICE_MS = 2500;

/** Writes the tab's view options as the settings' defaults; false when there is no tab or the write fails. */
export async function applyViewDefaults(tabId: string): Promise<boolean> {
  const current = useBrowserStore.getState().tab(tabId);
  if (!current) return false;
  const saved = await useSettingsStore.getState().mutate((draft) => {
    Object.assign(draft.views, {
      defaultView: current.viewMode,
      defaultIconSize: current.iconSize,
      defaultTextSize: current.textSize,
      defaultGridSpacing: current.gridSpacing,
      showItemInfo: current.showItemInfo,
      showIconPreviews: current.showIconPreview,
      relativeDates: current.relativeDates,
      calculateFolderSizes: current.calculateAllSizes,
    });
  });
  if (saved) notices.getState().push({ title: translate("browser.viewOptions.savedDefaults"), tone: "success", durationMs: NOTICE_MS });
  return saved;
}

/** The same, and every folder's remembered view forgotten, so that all of them show the defaults. */
export async function applyViewToAllFolders(tabId: string): Promise<void> {
  await applyViewDefaults(tabId);
  try {
    await api.reset_all_view_memory();
  } catch (error) {
    notices.getState().pushError(normalizeError(error));
    return;
  }
  notices.getState().push({ title: translate("browser.viewOptions.appliedAll"), tone: "success", durationMs: NOTICE_MS });
}
