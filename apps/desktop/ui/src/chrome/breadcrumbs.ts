// Breadcrumb segments of a local path in the host's dialect or the Windows one, and how the
// address bar lays them out: the home folder shortened to "~", long paths folded into "…".

import { isWindowsPlatform, pathsEqual } from "../model/paths";

export interface BreadcrumbSegment {
  key: string;
  label: string;
  path: string;
  parentPath: string | null;
  isRoot: boolean;
}

/** Above this many segments the middle ones go into the "…" menu. */
const MAX_SHOWN_SEGMENTS = 4;
/** Segments kept after the "…" button. */
const TRAILING_SEGMENTS = 2;

const DRIVE = /^[A-Za-z]:$/;

const root = (path: string, label = path): BreadcrumbSegment => ({ key: path, label, path, parentPath: null, isRoot: true });
const child = (parent: string, label: string, path: string): BreadcrumbSegment => ({ key: path, label, path, parentPath: parent, isRoot: false });

function appendAll(first: BreadcrumbSegment, parts: string[], join: (previous: string, part: string) => string): BreadcrumbSegment[] {
  const segments = [first];
  let previous = first.path;
  for (const part of parts) {
    const path = join(previous, part);
    segments.push(child(previous, part, path));
    previous = path;
  }
  return segments;
}

function windowsSegments(path: string): BreadcrumbSegment[] {
  const text = path.replace(/\//g, "\\");
  if (!text) return [];
  const joinWindows = (previous: string, part: string) => (previous.endsWith("\\") ? `${previous}${part}` : `${previous}\\${part}`);
  if (text.startsWith("\\\\")) {
    const parts = text.slice(2).split("\\").filter(Boolean);
    if (!parts.length) return [root(text)];
    const share = parts.length > 1 ? `\\\\${parts[0]}\\${parts[1]}` : `\\\\${parts[0]}`;
    return appendAll(root(share), parts.slice(2), joinWindows);
  }
  const parts = text.split("\\").filter(Boolean);
  if (parts.length && DRIVE.test(parts[0])) return appendAll(root(`${parts[0]}\\`, parts[0]), parts.slice(1), joinWindows);
  return [root(path)];
}

function posixSegments(path: string): BreadcrumbSegment[] {
  if (!path) return [];
  if (!path.startsWith("/")) return [root(path)];
  const parts = path.split("/").filter(Boolean);
  return appendAll(root("/"), parts, (previous, part) => (previous === "/" ? `/${part}` : `${previous}/${part}`));
}

export function pathSegments(path: string, platform: string): BreadcrumbSegment[] {
  return isWindowsPlatform(platform) ? windowsSegments(path) : posixSegments(path);
}

interface BreadcrumbLayout {
  /** The home folder's path when its segments were replaced by "~". */
  home: string | null;
  /** The path is the home folder itself: only "~" is shown. */
  homeOnly: boolean;
  leading: BreadcrumbSegment[];
  /** Segments inside the "…" menu; empty when nothing is folded. */
  folded: BreadcrumbSegment[];
  trailing: BreadcrumbSegment[];
}

function homePrefixLength(segments: BreadcrumbSegment[], homeSegments: BreadcrumbSegment[], platform: string): number {
  if (!homeSegments.length || homeSegments.length > segments.length) return 0;
  const matches = homeSegments.every((segment, index) => pathsEqual(segment.path, segments[index].path, platform));
  return matches ? homeSegments.length : 0;
}

export function breadcrumbLayout(path: string, home: string, platform: string): BreadcrumbLayout {
  const segments = pathSegments(path, platform);
  const prefix = home ? homePrefixLength(segments, pathSegments(home, platform), platform) : 0;
  const rest = segments.slice(prefix);
  const shortened = prefix > 0 ? home : null;
  if (rest.length > MAX_SHOWN_SEGMENTS) {
    return {
      home: shortened,
      homeOnly: false,
      leading: rest.slice(0, 1),
      folded: rest.slice(1, rest.length - TRAILING_SEGMENTS),
      trailing: rest.slice(rest.length - TRAILING_SEGMENTS),
    };
  }
  return { home: shortened, homeOnly: prefix > 0 && rest.length === 0, leading: rest, folded: [], trailing: [] };
}
