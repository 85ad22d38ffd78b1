// The records the page exchanges with the back end, as far as the page reads them.

export type ThemeSetting = "system" | "light" | "dark";
export type DensitySetting = "comfortable" | "compact";
export type ReducedMotionSetting = "system" | "reduce" | "allow";

export interface AppearanceSettings {
  theme: ThemeSetting;
  accent: string;
  density: DensitySetting;
  fontScale: number;
  reducedMotion: ReducedMotionSetting;
  [key: string]: unknown;
}

/** The whole settings record; sections the page does not read yet stay opaque. */
export interface Settings {
  schemaVersion?: number;
  appearance: AppearanceSettings;
  updates?: { autoCheck?: boolean; updateChecksEnabled?: boolean; [key: string]: unknown };
  advanced?: { debugOverlay?: boolean; [key: string]: unknown };
  extras?: { iconTheme?: "system" | "monochrome" | "colorful"; [key: string]: unknown };
  [section: string]: unknown;
}

export interface SettingsRecovery {
  recoveredFromBackup: boolean;
  corruptFilePreservedAs?: string | null;
  reason: string;
  usedDefaults: boolean;
}

export interface AppInfo {
  name: string;
  version: string;
  bundleId: string;
  os: string;
  arch: string;
  schemaVersion: number;
  settingsRecovery: SettingsRecovery | null;
  issuesUrl?: string;
  portfolioUrl?: string;
  globalShortcut?: string;
  [key: string]: unknown;
}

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
