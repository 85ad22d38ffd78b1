// The development substitute of the back end, used when the page runs in an ordinary browser
// (`npm run dev`). It answers the start-up commands with fixed records; anything else is
// refused as unsupported, which the interface shows like any failed call.

import type { AppInfo, Settings } from "../ipc/types";

// Only the members the page reads; the development page needs no more of either record.
const appInfo = {
  name: "Tervane",
  version: "1.3.2",
  bundleId: "app.tervane.desktop",
  os: "browser",
  arch: "unknown",
  schemaVersion: 1,
  settingsRecovery: null,
  issuesUrl: "",
  portfolioUrl: "",
  globalShortcut: "",
} as AppInfo;

const defaultSettings = {
  schemaVersion: 1,
  appearance: { theme: "system", accent: "os", density: "comfortable", fontScale: 1, reducedMotion: "system" },
  updates: { autoCheck: false, updateChecksEnabled: false },
  advanced: { debugOverlay: false },
  extras: { iconTheme: "system" },
} as Settings;

let settings: Settings = structuredClone(defaultSettings);

const answers: Record<string, (args: Record<string, unknown>) => unknown> = {
  get_app_info: () => appInfo,
  get_settings: () => settings,
  update_settings: (args) => (settings = args.settings as Settings),
  reset_settings: () => (settings = structuredClone(defaultSettings)),
  get_platform_capabilities: () => ({ supportsWsl: false }),
  get_system_appearance: () => ({
    dark: window.matchMedia?.("(prefers-color-scheme: dark)").matches ?? false,
    highContrast: false,
    accentColor: null,
    fontFamily: null,
  }),
  list_terminals: () => [],
  list_editors: () => [],
  log_frontend_error: () => null,
};

export const developmentBackend = {
  async invoke(command: string, args: Record<string, unknown>): Promise<unknown> {
    const answer = answers[command];
    if (answer) return structuredClone(answer(args));
    throw {
      code: "PROVIDER_UNSUPPORTED",
      message: "This action is not supported here yet.",
      detail: `${command} is not available outside the desktop shell.`,
      retryable: false,
    };
  },
};
