// The programs offered for a file, and opening it with one of them.

import { api } from "../../ipc/api";
import type { OpenWithApp } from "../../ipc/generated/records";
import { useUiStore } from "../../stores/uiStore";

/** The id of the system's own chooser, which the menu offers as "Choose Another App…" instead. */
export const CHOOSER_ID = "openas";

export interface OpenWithChoice {
  id: string;
  label: string;
}

/** The menu's entries: every program but the chooser, the default one marked. */
export function menuChoices(apps: readonly OpenWithApp[]): OpenWithChoice[] {
  return apps.filter((app) => app.id !== CHOOSER_ID).map((app) => ({ id: app.id, label: app.isDefault ? `${app.name} ✓` : app.name }));
}

/** The programs for `path`; a failure offers none. */
export const openWithApps = (path: string): Promise<OpenWithApp[]> => api.open_with_apps({ path }).catch(() => []);

/** Opens `path` with the program; when that fails the Open With dialog takes over, without a notice. */
export async function openWithApp(path: string, appId: string): Promise<void> {
  try {
    await api.open_with_app({ path, appId });
  } catch {
    useUiStore.getState().openOpenWith(path);
  }
}
