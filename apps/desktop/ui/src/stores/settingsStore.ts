// The settings record and the application information as the back end last returned them.
// Updates are optimistic: the new record shows at once and is put back when the back end
// refuses it. Answers may arrive in any order: an older request's answer that arrives after a
// newer request was sent never overwrites what the newer one shows.

import { create } from "zustand";
import { translate } from "../i18n/translate";
import { api } from "../ipc/api";
import { normalizeError, type ErrorRecord } from "../ipc/errors";
import type { AppInfo, Settings } from "../ipc/types";
import { notices } from "../services/notices";
import { publishSettings } from "../services/shownSettings";
import { applyAppearance } from "../theme/appearance";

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
  /** The requests in flight and the last answer; the store's own bookkeeping. */
  requests: RequestLedger;
}

interface PendingRequest {
  write: boolean;
  // The record an update shows until it is answered.
  shows: Settings | null;
}

/**
 * Requests that answer with a settings record, by ticket (tickets grow with every request), and
 * the answer of the highest ticket answered so far: what the back end holds.
 */
interface RequestLedger {
  pending: ReadonlyMap<number, PendingRequest>;
  latestTicket: number;
  confirmed: { ticket: number; settings: Settings } | null;
}

const EMPTY_LEDGER: RequestLedger = { pending: new Map(), latestTicket: 0, confirmed: null };

function sent(ledger: RequestLedger, request: PendingRequest): RequestLedger {
  const ticket = ledger.latestTicket + 1;
  return { ...ledger, latestTicket: ticket, pending: new Map(ledger.pending).set(ticket, request) };
}

function settled(ledger: RequestLedger, ticket: number, answer: Settings | null): RequestLedger {
  const pending = new Map(ledger.pending);
  pending.delete(ticket);
  const { confirmed } = ledger;
  return { ...ledger, pending, confirmed: answer && (!confirmed || ticket > confirmed.ticket) ? { ticket, settings: answer } : confirmed };
}

/** The newest unanswered update that is newer than the last answer, else the last answer. */
function shownRecord({ pending, confirmed }: RequestLedger, fallback: Settings | null): Settings | null {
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

function notifyError(error: unknown, title?: string): void {
  notices.getState().pushError(normalizeError(error), title);
}

export const useSettingsStore = create<SettingsState>((set, get) => {
  const send = (request: PendingRequest): number => {
    const requests = sent(get().requests, request);
    set({ requests });
    return requests.latestTicket;
  };
  const settle = (ticket: number, answer: Settings | null) => set({ requests: settled(get().requests, ticket, answer) });
  const shownState = (fallback: Settings | null): { settings: Settings | null; saving: boolean } => {
    const { requests } = get();
    const settings = shownRecord(requests, fallback);
    if (settings) applyAppearance(settings);
    return { settings, saving: [...requests.pending.values()].some((request) => request.write) };
  };

  return {
    requests: EMPTY_LEDGER,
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
  };
});

/** For tests: forgets the requests and the last answer, as a new window would. */
export function resetSettingsRequests(): void {
  useSettingsStore.setState({ requests: EMPTY_LEDGER });
}

useSettingsStore.subscribe((state) => publishSettings(state.settings, state.appInfo?.os));
