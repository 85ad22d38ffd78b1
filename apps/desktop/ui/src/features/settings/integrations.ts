// The Integrations page's rules: which sections a platform shows, what the terminal picker
// shows, and the one action that may run at a time.

import type { PlatformCapabilities, TerminalInfo } from "../../ipc/types";

export const CUSTOM_TERMINAL = "__custom__";

type IntegrationSection = "terminal" | "editors" | "shellMenu" | "taskbar" | "shellExtension" | "defaultFileManager" | "desktopEntry" | "mounts" | "keyring";

/** The page's sections in their order; the terminal and editors always. */
export function integrationSections(capabilities: PlatformCapabilities | null): IntegrationSection[] {
  const has = (flag: keyof PlatformCapabilities) => capabilities?.[flag] === true;
  const sections: IntegrationSection[] = ["terminal", "editors"];
  if (has("supportsShellMenu")) sections.push("shellMenu");
  if (has("supportsOsNotifications") || has("supportsTaskbarOverlay") || has("supportsFlashWindow")) sections.push("taskbar");
  if (has("supportsShellExtension")) sections.push("shellExtension");
  if (has("supportsDefaultFileManager")) sections.push("defaultFileManager");
  if (has("supportsDesktopLauncher") && capabilities?.platform !== "windows") sections.push("desktopEntry");
  if (has("supportsMounts")) sections.push("mounts");
  if (capabilities?.platform === "linux" && !has("supportsKeyring")) sections.push("keyring");
  return sections;
}

/** The picker's value: the custom entry in custom mode or for an override no terminal has, else the override. */
export function terminalPickerValue(override: string, customMode: boolean, terminals: readonly TerminalInfo[]): string {
  const trimmed = override.trim();
  if (customMode || (trimmed !== "" && !terminals.some((terminal) => terminal.id === trimmed))) return CUSTOM_TERMINAL;
  return trimmed;
}

export type BusyKey = "shell-extension" | "default-fm" | "desktop-entry" | `mount:${string}`;

/**
 * Runs one action with its busy key held for the whole call and released in every outcome;
 * `setBusy` is the page's.
 */
export async function runBusy<T>(key: BusyKey, setBusy: (key: BusyKey | null) => void, work: () => Promise<T>): Promise<T> {
  setBusy(key);
  try {
    return await work();
  } finally {
    setBusy(null);
  }
}
