// The settings record and the application information as the back end last returned them.
// Updates are optimistic: the new record shows at once and is put back when the back end
// refuses it. Answers may arrive in any order: an older request's answer that arrives after a
// newer request was sent never overwrites what the newer one shows.

import { create } from "zustand";
import { translate } from "../i18n/translate";
import { api } from "../ipc/api";
import { normalizeError, type ErrorRecord } from "../ipc/errors";
import type { AppInfo, Settings } from "../ipc/types";
import { applyAppearance } from "../theme/appearance";
import { notices } from "../services/notices";
import { usePlatformStore } from "./platformStore";

type SettingsStatus = "idle" | "loading" | "ready" | "error";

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
function applySettingsAppearance(settings: Settings): void {
  const system = usePlatformStore.getState().appearance;
  applyAppearance(settings, system?.dark, system?.highContrast);
}

interface PendingRequest {
  write: boolean;
  // The record an update shows until it is answered.
  shows: Settings | null;
}

// Requests that answer with a settings record, by ticket (tickets grow with every request), and
// the answer of the highest ticket answered so far: what the back end holds.
// One ledger per window, as the store is; tests start each case from an empty one.
const requests = {
  pending: new Map<number, PendingRequest>(),
  latestTicket: 0,
  confirmed: null as { ticket: number; settings: Settings } | null,
};

/** For tests: forgets the requests and the last answer, as a new window would. */
export function resetSettingsRequests(): void {
  requests.pending.clear();
  requests.latestTicket = 0;
  requests.confirmed = null;
}

function send(request: PendingRequest): number {
  requests.latestTicket += 1;
  requests.pending.set(requests.latestTicket, request);
  return requests.latestTicket;
}

function settle(ticket: number, answer: Settings | null): void {
  requests.pending.delete(ticket);
  const { confirmed } = requests;
  if (answer && (!confirmed || ticket > confirmed.ticket)) requests.confirmed = { ticket, settings: answer };
}

/** The newest unanswered update that is newer than the last answer, else the last answer. */
function shownRecord(fallback: Settings | null): Settings | null {
  const { pending, confirmed } = requests;
  let newest = confirmed?.ticket ?? 0;
  let shows: Settings | null = null;
  for (const [ticket, request] of pending) {
    if (request.shows && ticket > newest) {
      newest = ticket;
      shows = request.shows;
    }
  }
  return shows ?? confirmed?.settings ?? fallback;
}

function shownState(fallback: Settings | null): { settings: Settings | null; saving: boolean } {
  const settings = shownRecord(fallback);
  if (settings) applySettingsAppearance(settings);
  return { settings, saving: [...requests.pending.values()].some((request) => request.write) };
}

function notifyError(error: unknown, title?: string): void {
  notices.getState().pushError(normalizeError(error), title);
}

export const useSettingsStore = create<SettingsState>((set, get) => ({
  settings: null,
  appInfo: null,
  status: "idle",
  saving: false,
  loadError: null,
  load: async () => {
    const ticket = send({ write: false, shows: null });
    set({ status: "loading", loadError: null });
    try {
      const [appInfo, settings] = await Promise.all([api.get_app_info(), api.get_settings()]);
      settle(ticket, settings);
      set({ appInfo, ...shownState(get().settings), status: "ready" });
    } catch (error) {
      settle(ticket, null);
      const record = normalizeError(error);
      set({ status: "error", loadError: record });
      notifyError(record, translate("toasts.errorTitle"));
    }
  },
  refresh: async () => {
    const ticket = send({ write: false, shows: null });
    let settings: Settings | null = null;
    try {
      settings = await api.get_settings();
    } catch {
      // A failed refresh keeps what is shown.
    }
    settle(ticket, settings);
    set(shownState(get().settings));
  },
  update: async (next) => {
    const previous = get().settings;
    const ticket = send({ write: true, shows: next });
    set(shownState(previous));
    try {
      const stored = await api.update_settings({ settings: next });
      settle(ticket, stored);
      set(shownState(previous));
      return true;
    } catch (error) {
      settle(ticket, null);
      set(shownState(previous));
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
    const ticket = send({ write: true, shows: null });
    set({ saving: true });
    try {
      const settings = await api.reset_settings({ section: section ?? null });
      settle(ticket, settings);
      set(shownState(get().settings));
      notices.getState().push({
        title: translate(section ? "toasts.resetSection" : "toasts.resetAll"),
        tone: "success",
      });
      return true;
    } catch (error) {
      settle(ticket, null);
      set(shownState(get().settings));
      notifyError(error);
      return false;
    }
  },
  setAppInfo: (appInfo) => set({ appInfo }),
}));
