// Per-folder view options in the back end's view memory: one write per folder for each burst
// of changes.

import { api } from "../ipc/api";
import { viewPrefsOf, type ViewPrefs } from "../model/viewPrefs";

export const VIEW_MEMORY_DEBOUNCE_MS = 120;

const pending = new Map<string, { timer: ReturnType<typeof setTimeout>; write: () => void }>();

export function scheduleViewMemorySave(tabId: string, path: string, prefs: ViewPrefs): void {
  const key = `${tabId}\n${path}`;
  clearTimeout(pending.get(key)?.timer);
  const write = () => {
    pending.delete(key);
    api.save_view_memory({ provider: "local", path, prefs: viewPrefsOf(prefs) }).catch(() => undefined);
  };
  pending.set(key, { timer: setTimeout(write, VIEW_MEMORY_DEBOUNCE_MS), write });
}

/** For tests: drops the saves still waiting, so that none reaches the next case's back end. */
export function discardViewMemorySaves(): void {
  for (const { timer } of pending.values()) clearTimeout(timer);
  pending.clear();
}

/** Writes every save still waiting, now: the window is about to hand its state on. */
export function flushViewMemorySaves(): void {
  for (const { timer, write } of [...pending.values()]) {
    clearTimeout(timer);
    write();
  }
}
