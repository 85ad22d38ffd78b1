// Per-folder view options in the back end's view memory: one write per folder for each burst
// of changes.

import { api } from "../ipc/api";
import { viewPrefsOf, type ViewPrefs } from "./viewPrefs";

export const VIEW_MEMORY_DEBOUNCE_MS = 120;

const pending = new Map<string, ReturnType<typeof setTimeout>>();

export function scheduleViewMemorySave(tabId: string, path: string, prefs: ViewPrefs): void {
  const key = `${tabId}\n${path}`;
  clearTimeout(pending.get(key));
  pending.set(
    key,
    setTimeout(() => {
      pending.delete(key);
      api.saveViewMemory("local", path, viewPrefsOf(prefs)).catch(() => undefined);
    }, VIEW_MEMORY_DEBOUNCE_MS),
  );
}

