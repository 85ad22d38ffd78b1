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
