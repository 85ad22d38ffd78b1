// The window's one preview store, wired to the back end's commands, the real timers and the
// browser and settings stores.

import { useStore } from "zustand";
import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import { translate } from "../../i18n/translate";
import { useBrowserStore } from "../../stores/browserStore";
import { useNotificationStore } from "../../stores/notificationStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { refreshAllTabs } from "../quickactions";
import { createPreviewStore, type PreviewState } from "./previewStore";

export const previews = createPreviewStore({
  getPreview: (requestId, path) => api.get_preview({ requestId, path }),
  cancelPreview: (requestId) => api.cancel_preview({ requestId }),
  rotateImage: (path, direction, mode) => api.rotate_image({ path, direction, mode }),
  undoRotateImage: (undoId) => api.undo_rotate_image({ undoId }),
  setTimer: (run, ms) => setTimeout(run, ms),
  clearTimer: (handle) => clearTimeout(handle),
  now: () => Date.now(),
  quickLookEnabled: () => useSettingsStore.getState().settings?.preview?.quickLookEnabled !== false,
  tab: (tabId) => {
    const browser = useBrowserStore.getState();
    const id = tabId ?? browser.activeTabId;
    return id ? browser.tab(id) : undefined;
  },
  focusedElement: () => (document.activeElement instanceof HTMLElement ? document.activeElement : null),
  refreshTabs: refreshAllTabs,
  reportError: (error, context) => useNotificationStore.getState().pushError(normalizeError(error), translate(context)),
});

export const usePreviews = <T>(selector: (state: PreviewState) => T): T => useStore(previews, selector);
