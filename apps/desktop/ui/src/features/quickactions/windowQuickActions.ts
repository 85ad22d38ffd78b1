// The window's one quick-action store, wired to the back end's commands and the notices.

import { useStore } from "zustand";
import { translate } from "../../i18n/translate";
import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import { useNotificationStore } from "../../stores/notificationStore";
import { announce } from "../feedback";
import { createQuickActionStore, type QuickActionState } from "./quickActionStore";
import { refreshAllTabs } from "./refreshTabs";

export const quickActions = createQuickActionStore({
  convertImage: (request) => api.convert_image({ request }),
  createPdf: (request) => api.create_pdf_from_images({ request }),
  undoQuickAction: (undoId) => api.undo_quick_action({ undoId }),
  refreshAllTabs,
  success: (title, durationMs, force) => {
    useNotificationStore.getState().push({ title, tone: "success", durationMs, force });
    announce(title);
  },
  failure: (error, title) => useNotificationStore.getState().pushError(normalizeError(error), title),
  text: (key, values) => translate(`quickActions.${key}`, values),
});

export const useQuickActions = <T>(selector: (state: QuickActionState) => T): T => useStore(quickActions, selector);
