// The settings record and the application information as the back end last returned them.
// Updates are optimistic: the new record shows at once and is put back when the back end
// refuses it.

import { create } from "zustand";
import { translate } from "../i18n/translate";
import { api } from "../ipc/api";
import { normalizeError, type ErrorRecord } from "../ipc/errors";
import type { AppInfo, Settings } from "../ipc/types";
import { applyAppearance } from "../theme/appearance";
import { useNotificationStore } from "./notificationStore";
import { usePlatformStore } from "./platformStore";

export type SettingsStatus = "idle" | "loading" | "ready" | "error";

interface SettingsState {
  settings: Settings | null;
  appInfo: AppInfo | null;
  status: SettingsStatus;
  saving: boolean;
  loadError: ErrorRecord | null;
  load: () => Promise<void>;
  refresh: () => Promise<void>;
  update: (next: Settings) => Promise<boolean>;
  mutate: (change: (draft: Settings) => void) => Promise<boolean>;
  resetSection: (section?: string | null) => Promise<boolean>;
  setAppInfo: (appInfo: AppInfo) => void;
}

/** Applies the appearance with the system flags that the platform store knows. */
export function applySettingsAppearance(settings: Settings): void {
  const system = usePlatformStore.getState().appearance;
  applyAppearance(settings, system?.dark, system?.highContrast);
}

function notifyError(error: unknown, title?: string): void {
  useNotificationStore.getState().pushError(normalizeError(error), title);
}

export const useSettingsStore = create<SettingsState>((set, get) => ({
  settings: null,
  appInfo: null,
  status: "idle",
  saving: false,
  loadError: null,
  load: async () => {
    set({ status: "loading", loadError: null });
    try {
      const [appInfo, settings] = await Promise.all([api.getAppInfo(), api.getSettings()]);
      applySettingsAppearance(settings);
      set({ appInfo, settings, status: "ready" });
    } catch (error) {
      const record = normalizeError(error);
      set({ status: "error", loadError: record });
      notifyError(record, translate("toasts.errorTitle"));
    }
  },
  refresh: async () => {
    try {
      const settings = await api.getSettings();
      applySettingsAppearance(settings);
      set({ settings });
    } catch {
      // A failed refresh keeps what is shown.
    }
  },
  update: async (next) => {
    const previous = get().settings;
    set({ settings: next, saving: true });
    applySettingsAppearance(next);
    try {
      const stored = await api.updateSettings(next);
      applySettingsAppearance(stored);
      set({ settings: stored, saving: false });
      return true;
    } catch (error) {
      set({ settings: previous, saving: false });
      if (previous) applySettingsAppearance(previous);
      notifyError(error);
      return false;
    }
  },
  mutate: async (change) => {
    const current = get().settings;
    if (!current) return false;
    const draft = structuredClone(current);
    change(draft);
    return get().update(draft);
  },
  resetSection: async (section) => {
    set({ saving: true });
    try {
      const settings = await api.resetSettings(section ?? null);
      applySettingsAppearance(settings);
      set({ settings, saving: false });
      useNotificationStore.getState().push({
        title: translate(section ? "toasts.resetSection" : "toasts.resetAll"),
        tone: "success",
      });
      return true;
    } catch (error) {
      set({ saving: false });
      notifyError(error);
      return false;
    }
  },
  setAppInfo: (appInfo) => set({ appInfo }),
}));
