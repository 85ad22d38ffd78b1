// How the address bar lays out the segments of a local path: the home folder shortened to "~", long paths folded into "…".

import { pathsEqual } from "../model/paths";
import { pathSegments, type PathSegment } from "../model/pathSegments";

export type BreadcrumbSegment = PathSegment;

/** Above this many segments the middle ones go into the "…" menu. */
const MAX_SHOWN_SEGMENTS = 4;
/** Segments kept after the "…" button. */
const TRAILING_SEGMENTS = 2;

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
