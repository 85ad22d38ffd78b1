// The notifications as a render value: the notices service's store (services/notices.ts) with a
// hook over it; getState and setState are the service's own.

import { useStore } from "zustand";
import { notices, type NotificationState } from "../services/notices";

export type { Notification } from "../services/notices";

export const useNotificationStore = Object.assign(<T>(selector: (state: NotificationState) => T): T => useStore(notices, selector), notices);
