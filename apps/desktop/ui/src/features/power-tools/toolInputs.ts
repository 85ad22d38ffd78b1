// What the tabs read from their fields and from the active tab: path lists, the prefills, the
// manifest path beside a file, and the numbers sent to the back end.

import { isWindowsPlatform, parentPath } from "../../model/paths";
import type { BrowserTab } from "../../model/tab";

/** A path list field: one path a line, trimmed, empty lines dropped. */
export const pathList = (text: string): string[] =>
  text
    .split(/\r?\n/)
    .map((line) => line.trim())
    .filter(Boolean);

/** The part list of a join: lines and commas both separate. */
export const partList = (text: string): string[] =>
  text
    .split(/[\r\n,]+/)
    .map((part) => part.trim())
    .filter(Boolean);

export interface Prefills {
  currentFolder: string;
  selectedPaths: string[];
  firstFile: string;
}

const endsInSeparator = (path: string) => path.endsWith("/") || path.endsWith("\\");

/** The fields' defaults from the active tab; a folder only for a local tab. */
export function prefillsOf(tab: BrowserTab | undefined): Prefills {
  if (!tab) return { currentFolder: "", selectedPaths: [], firstFile: "" };
  const currentFolder = tab.location.provider === "local" ? tab.location.path : "";
  const selectedPaths = tab.selection.length > 0 ? [...tab.selection] : tab.activeId ? [tab.activeId] : [];
  const firstFile = selectedPaths.find((path) => !endsInSeparator(path)) ?? currentFolder;
  return { currentFolder, selectedPaths, firstFile };
}

const MANIFEST_NAME = "checksums.sha256";

/** The manifest written beside the first selected item; empty without one. */
export function manifestBeside(path: string | undefined, platform: string): string {
  if (!path) return "";
  const folder = parentPath(path, platform);
  if (!folder) return "";
  const separator = isWindowsPlatform(platform) ? "\\" : "/";
  return folder.endsWith(separator) ? `${folder}${MANIFEST_NAME}` : `${folder}${separator}${MANIFEST_NAME}`;
}

const numberOr = (typed: string, fallback: number) => {
  const value = Number(typed);
  return typed.trim() === "" || !Number.isFinite(value) ? fallback : value;
};

/** The duplicate scan's minimum size: whole and at least 0; not a number counts as 0. */
export const minSizeOf = (typed: string): number => Math.max(0, Math.round(numberOr(typed, 0)));

/** Megabytes as the split's chunk size in bytes, at least 1; not a number counts as 1 MB. */
export const chunkBytesOf = (typed: string): number => Math.max(1, Math.round(Math.max(1, numberOr(typed, 1)) * 1024 * 1024));
