// "Open file location": the desktop's file manager opens on a shortcut's target (or on a
// symbolic link where it lies), offered for one chosen shortcut or link of a listing tab.

import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import { showsDiskFiles } from "../../model/locations";
import type { BrowserTab } from "../../model/tab";
import { notices } from "../../services/notices";

const SHORTCUT_EXTENSION = /\.lnk$/i;

/** One chosen item whose extension is lnk or whose kind is alias or symbolic link. */
export function chosenShortcut(tab: BrowserTab): string | null {
  if (!showsDiskFiles(tab.location.provider) || tab.selection.length !== 1) return null;
  const entry = tab.entries.find((item) => item.id === tab.selection[0]);
  if (!entry) return null;
  return entry.kind === "alias" || entry.kind === "symlink" || entry.isSymlink || SHORTCUT_EXTENSION.test(entry.name) ? entry.id : null;
}

export async function openShortcutLocation(path: string): Promise<void> {
  try {
    await api.open_shortcut_location({ path });
  } catch (error) {
    notices.getState().pushError(normalizeError(error));
  }
}
