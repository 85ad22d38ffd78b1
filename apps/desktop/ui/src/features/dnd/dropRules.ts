// The rules of a drop: its effect from the modifier keys and the volumes, whether the target
// takes it, and which targets open when hovered.

import { isWindowsPlatform, parentPath, pathsEqual } from "../../model/paths";
import { showsDiskFiles } from "../../model/locations";

export type DropEffect = "copy" | "move" | "link" | "none";

export type DropKind =
  "folder" | "current" | "pane" | "sidebar-folder" | "breadcrumb" | "pathbar" | "column" | "tab" | "favorites" | "tag" | "trash" | "smart-folder";

export interface DropTarget {
  kind: DropKind;
  path: string | null;
  label: string | null;
  tabId: string | null;
}

export interface DraggedItem {
  path: string;
  kind: string;
}

export interface Modifiers {
  ctrl: boolean;
  shift: boolean;
}

const FOLDER_LIKE: ReadonlySet<DropKind> = new Set(["folder", "current", "pane", "sidebar-folder", "breadcrumb", "pathbar", "column"]);
const SPRING_KINDS: ReadonlySet<DropKind> = new Set(["folder", "sidebar-folder", "breadcrumb", "pathbar", "column"]);
const SOURCE_COUNTS_LOCAL: ReadonlySet<DropKind> = new Set(["tab", "favorites", "tag", "trash", "smart-folder"]);
const CHECKED_KINDS = new Set(["folder", "file", "symlink"]);

const isFolderLike = (kind: DropKind) => FOLDER_LIKE.has(kind);

export function dropEffect(sameVolume: boolean, modifiers: Modifiers, secondary: boolean): DropEffect {
  const plain: DropEffect = sameVolume ? "move" : "copy";
  if (secondary) return plain;
  if (modifiers.ctrl && modifiers.shift) return "link";
  if (modifiers.ctrl) return "copy";
  if (modifiers.shift) return "move";
  return plain;
}

/** Whether both volume keys are known and the same. */
export const sameVolume = (a: string, b: string) => a !== "" && b !== "" && a === b;

/** Folder paths compared the platform's way: case folded and "/" read as "\" on Windows only. */
function pathKey(path: string, platform: string): string {
  return isWindowsPlatform(platform) ? path.replace(/\//g, "\\").replace(/\\+$/, "").toLowerCase() : path.replace(/(.)\/+$/, "$1");
}

export function isSameOrInside(path: string, folder: string, platform: string): boolean {
  const inner = pathKey(path, platform);
  const outer = pathKey(folder, platform);
  if (inner === outer) return true;
  const separator = isWindowsPlatform(platform) ? "\\" : "/";
  return inner.startsWith(outer.endsWith(separator) ? outer : outer + separator);
}

/**
 * The message key of the reason the target refuses the drop, or null when it takes it.
 * `sourceProvider` is the dragged items' tab's provider ("local" for drops from other programs).
 */
export function dropRefusal(items: readonly DraggedItem[], sourceProvider: string, target: DropTarget, platform: string): string | null {
  if (!items.length) return "drop.noSources";
  const provider = SOURCE_COUNTS_LOCAL.has(target.kind) || showsDiskFiles(sourceProvider) || sourceProvider === "archive" ? "local" : sourceProvider;
  if (provider !== "local") return "browser.reason.readOnlyProvider";
  switch (target.kind) {
    case "smart-folder":
      return "drop.smartFolder";
    case "tag":
    case "trash":
      return null;
    case "favorites":
      return items.every((item) => item.kind === "folder") ? null : "drop.favoritesFoldersOnly";
    case "tab":
      return items.some((item) => item.kind === "folder") ? null : "drop.tabNeedsFolder";
    default:
      break;
  }
  if (!isFolderLike(target.kind) || !target.path) return "drop.invalidTarget";
  for (const item of items) {
    if (!CHECKED_KINDS.has(item.kind)) continue;
    if (item.kind === "folder" && isSameOrInside(target.path, item.path, platform)) return "drop.intoItself";
    // The platform's own equality: exact on Linux, case folded on Windows.
    if (pathsEqual(pathKey(parentPath(item.path, platform), platform), pathKey(target.path, platform), platform)) return "drop.alreadyHere";
  }
  return null;
}

/** Whether hovering the target may open it: a folder target with a path, not one of the dragged folders or inside one. */
export function springQualifies(items: readonly DraggedItem[], target: DropTarget, platform: string): boolean {
  if (!SPRING_KINDS.has(target.kind) || !target.path) return false;
  const path = target.path;
  return !items.some((item) => item.kind === "folder" && isSameOrInside(path, item.path, platform));
}

const DEFAULT_SPRING_MS = 600;

export function springDelay(settingMs: number | undefined): number {
  if (!settingMs) return DEFAULT_SPRING_MS;
  return Math.min(2000, Math.max(200, settingMs));
}
