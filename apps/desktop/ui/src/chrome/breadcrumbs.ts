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
  /** Nothing more can be folded: only now may names be cut. */
  tightest: boolean;
}

function homePrefixLength(segments: BreadcrumbSegment[], homeSegments: BreadcrumbSegment[], platform: string): number {
  if (!homeSegments.length || homeSegments.length > segments.length) return 0;
  const matches = homeSegments.every((segment, index) => pathsEqual(segment.path, segments[index].path, platform));
  return matches ? homeSegments.length : 0;
}

/**
 * `extraFolds` folds that many more middle segments than the rule does, for a bar too narrow to
 * show them: the first segment and the current one are the last to go, the current one never.
 */
export function breadcrumbLayout(path: string, home: string, platform: string, extraFolds = 0): BreadcrumbLayout {
  const segments = pathSegments(path, platform);
  const prefix = home ? homePrefixLength(segments, pathSegments(home, platform), platform) : 0;
  const rest = segments.slice(prefix);
  const shortened = prefix > 0 ? home : null;
  const homeOnly = prefix > 0 && rest.length === 0;
  const ruled = rest.length > MAX_SHOWN_SEGMENTS ? TRAILING_SEGMENTS + 1 : rest.length;
  const shown = Math.max(Math.min(1, rest.length), ruled - extraFolds);
  const tightest = shown <= 1;
  if (shown >= rest.length) return { home: shortened, homeOnly, leading: rest, folded: [], trailing: [], tightest };
  const leading = shown > 1 ? rest.slice(0, 1) : [];
  const trailing = rest.slice(rest.length - (shown - leading.length));
  return { home: shortened, homeOnly, leading, folded: rest.slice(leading.length, rest.length - trailing.length), trailing, tightest };
}
