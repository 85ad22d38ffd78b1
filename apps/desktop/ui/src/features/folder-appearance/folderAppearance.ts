// What the folder appearance dialog writes: one customisation per folder, and where it offers
// the folder icon that Windows programs read from desktop.ini.

import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import type { DriveInfo } from "../../ipc/generated/records";
import { isWindowsPlatform } from "../../model/paths";
import type { BrowserTab } from "../../model/tab";

export const FOLDER_COLORS = ["#e5484d", "#f76b15", "#ffc53d", "#30a46c", "#12a594", "#0090ff", "#8e4ec6", "#8b8d98"] as const;

export const FOLDER_GLYPHS = ["★", "♥", "●", "▲", "■", "◆", "✓", "⚑", "☀", "♪", "✎"] as const;

export const LABEL_LIMIT = 64;

/** The tab's chosen items that it lists as folders. */
export function chosenFolders(tab: BrowserTab): string[] {
  const chosen = new Set(tab.selection);
  return tab.entries.filter((entry) => entry.kind === "folder" && chosen.has(entry.id)).map((entry) => entry.id);
}

export interface FolderAppearance {
  color: string | null;
  label: string;
  icon: string | null;
}

/** Stores the appearance on every folder, one call each; answers the first failure's message, or null. */
export async function applyFolderAppearance(paths: readonly string[], appearance: FolderAppearance): Promise<string | null> {
  const label = appearance.label.trim();
  const failures = await Promise.all(
    paths.map((path) =>
      api
        .set_folder_customization({ path, color: appearance.color, label: label || null, icon: appearance.icon })
        .then(() => null)
        .catch((error: unknown) => normalizeError(error).message),
    ),
  );
  return failures.find((failure) => failure !== null) ?? null;
}

// The file systems Windows mounts itself; a folder on one of them is seen by Windows programs too.
const WINDOWS_FILE_SYSTEMS = new Set(["ntfs", "ntfs3", "fuseblk", "vfat", "fat", "msdos", "exfat"]);

// Only reached on the host's "/" paths.
const under = (path: string, root: string) => path === root || path.startsWith(root.endsWith("/") ? root : `${root}/`);

/**
 * Whether the dialog offers the desktop.ini icon for the folders: always on Windows; elsewhere
 * when every folder lies on a mounted volume whose file system Windows reads (the innermost
 * mount point holding it decides).
 */
export function offersDesktopIni(paths: readonly string[], drives: readonly DriveInfo[], platform: string): boolean {
  if (paths.length === 0) return false;
  if (isWindowsPlatform(platform)) return true;
  const mounted = drives.filter((drive) => drive.mountPoint !== "").sort((a, b) => b.mountPoint.length - a.mountPoint.length);
  return paths.every((path) => {
    const volume = mounted.find((drive) => under(path, drive.mountPoint));
    return volume !== undefined && WINDOWS_FILE_SYSTEMS.has(volume.fsType.toLowerCase());
  });
}
