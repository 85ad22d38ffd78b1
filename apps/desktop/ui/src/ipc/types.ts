// The records the page exchanges with the back end.

// The records written from a field table come from the generated module, so they cannot drift
// from the back end; the rest are written by hand as far as the page reads them.
export type { AppInfo, Settings } from "./generated/records";

export interface PlatformCapabilities {
  supportsWsl?: boolean;
  [flag: string]: unknown;
}

export interface SystemAppearance {
  dark: boolean;
  highContrast: boolean;
  accentColor?: string | null;
  fontFamily?: string | null;
}

export type TerminalInfo = Record<string, unknown>;
export type EditorInfo = Record<string, unknown>;

export interface WslStatus {
  available: boolean;
  distros?: unknown[];
  message?: string;
  source?: string;
  [key: string]: unknown;
}

export interface DirectoryBatch {
  requestId: string;
  entries: unknown[];
  isFinal: boolean;
}

export interface DirectoryStreamSummary {
  items: number;
  batches: number;
  cancelled: boolean;
  skippedErrors: number;
  elapsedMs: number;
  firstBatchMs: number | null;
}

export interface DiagnosticsExport {
  path: string;
  [key: string]: unknown;
}

export interface SettingsExport {
  path: string;
  bytes: number;
}

export interface StandardLocation {
  id: string;
  label: string;
  path: string;
}

export interface BootstrapDrive {
  path: string;
  label: string;
  kind: string;
  detail?: string;
  freeBytes?: number;
  totalBytes?: number;
}

export interface FavoriteItem {
  id: string;
  path: string;
  name: string;
  kind: string;
}

export interface ChildFolder {
  name: string;
  path: string;
}

export interface RecentItem {
  path: string;
  name: string;
  kind: string;
  accessedAtMs: number;
  exists?: boolean;
}

export interface BrowserBootstrap {
  platform: string;
  home: string;
  standardLocations: StandardLocation[];
  roots: BootstrapDrive[];
  favorites: FavoriteItem[];
  recents: RecentItem[];
  session: unknown;
}

export interface LaunchRequest {
  path?: string | null;
  mode?: string;
  select?: string | null;
  action?: string | null;
}

/** One item carrying a tag; a missing one is kept with its last known name. */
export interface TaggedItem {
  path: string;
  name: string;
  kind: string;
  size: number;
  modifiedMs?: number | null;
  tags: string[];
  missing: boolean;
  error?: string | null;
}
