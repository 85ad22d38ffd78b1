// Visible notifications: failures always, success and information only when forced. The
// rest of the feedback is spoken through the announcer instead. A service, so that any store
// raises a notice without reaching into another store; the window's toasts read it through
// the notification store's hook.

import { createStore } from "zustand/vanilla";
import { translate } from "../i18n/translate";
import type { ErrorRecord } from "../ipc/errors";

export type NotificationTone = "info" | "success" | "warning" | "danger";

export interface NotificationAction {
  label: string;
  run: () => void;
}

export interface NotificationRequest {
  title: string;
  description?: string;
  detail?: string;
  tone?: NotificationTone;
  durationMs?: number;
  actions?: NotificationAction[];
  force?: boolean;
}

export interface Notification {
  id: string;
  title: string;
  description?: string;
  detail?: string;
  tone: NotificationTone;
  durationMs: number;
  actions?: NotificationAction[];
}

const NOTIFICATION_DURATION_MS = 8000;
const MAX_NOTIFICATIONS = 5;

export interface NotificationState {
  notifications: Notification[];
  push: (request: NotificationRequest) => string;
  pushError: (error: ErrorRecord, title?: string) => string;
  dismiss: (id: string) => void;
  clear: () => void;
}

// The ids and the dismissal timers belong to the store, so that clearing it stops every timer.
export const notices = createStore<NotificationState>((set, get) => {
  let counter = 0;
  const timers = new Map<string, ReturnType<typeof setTimeout>>();
  const stopTimer = (id: string): void => {
    const timer = timers.get(id);
    if (timer !== undefined) clearTimeout(timer);
    timers.delete(id);
  };
  return {
    notifications: [],
    push: (request) => {
      counter += 1;
      const id = `toast-${counter}`;
      const tone = request.tone ?? "info";
      if (tone !== "danger" && !request.force) return id;
      const notification: Notification = {
        id,
        title: request.title,
        description: request.description,
        detail: request.detail,
        tone,
        durationMs: request.durationMs ?? NOTIFICATION_DURATION_MS,
        actions: request.actions,
      };
      set((state) => ({ notifications: [...state.notifications.slice(-(MAX_NOTIFICATIONS - 1)), notification] }));
      if (notification.durationMs > 0) {
        timers.set(
          id,
          setTimeout(() => get().dismiss(id), notification.durationMs),
        );
      }
      return id;
    },
    pushError: (error, title) =>
      get().push({
        title: title ?? translate("toasts.errorTitle"),
        description: `${error.message} (${error.code})`,
        detail: error.detail,
        tone: "danger",
        durationMs: NOTIFICATION_DURATION_MS,
      }),
    dismiss: (id) => {
      stopTimer(id);
      set((state) => ({ notifications: state.notifications.filter((n) => n.id !== id) }));
    },
    clear: () => {
      for (const id of [...timers.keys()]) stopTimer(id);
      set({ notifications: [] });
    },
  };
});
