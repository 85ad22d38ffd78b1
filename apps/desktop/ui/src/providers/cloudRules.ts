// Which cloud root holds a path, which roots show, which paths a status request carries, and
// the text of a status badge.

import type { CloudFileStatus, CloudRoot } from "../ipc/generated/records";
import { isWindowsPlatform } from "../model/paths";

/** At most this many file paths of one listing are asked about. */
export const LISTING_STATUS_CAP = 2000;
/** At most this many paths travel in one status request. */
const STATUS_REQUEST_CAP = 3000;

export const visibleRoots = (roots: readonly CloudRoot[]): CloudRoot[] => roots.filter((root) => !root.hidden);

function comparable(path: string, windows: boolean): string {
  return windows ? path.replaceAll("/", "\\").toLowerCase() : path;
}

/** The root with the longest path that is the path or holds it; the first on equal length. */
export function containingRoot(path: string, roots: readonly CloudRoot[], platform: string): CloudRoot | undefined {
  const windows = isWindowsPlatform(platform);
  const separator = windows ? "\\" : "/";
  const target = comparable(path, windows);
  let best: CloudRoot | undefined;
  for (const root of roots) {
    if (!root.path) continue;
    const base = comparable(root.path, windows);
    const prefix = base.endsWith(separator) ? base : base + separator;
    if (target !== base && !target.startsWith(prefix)) continue;
    if (!best || root.path.length > best.path.length) best = root;
  }
  return best;
}

/** The paths of one request: no blanks, no repeats, at most the request cap. */
export function statusRequestPaths(paths: readonly string[]): string[] {
  const out = new Set<string>();
  for (const path of paths) {
    if (out.size >= STATUS_REQUEST_CAP) break;
    if (path.trim()) out.add(path);
  }
  return [...out];
}

/** The message key of a cloud item's badge, or null when the item is not a cloud item. */
export function badgeTextKey(status: CloudFileStatus): { key: string } | { text: string } | null {
  if (!status.cloud) return null;
  if (status.onlineOnly) return { key: "cloud.status.onlineOnly" };
  if (status.alwaysKeep) return { key: "cloud.status.alwaysAvailable" };
  if (status.availability === "available") return { key: "cloud.status.available" };
  return status.label ? { text: status.label } : { key: "cloud.status.available" };
}
