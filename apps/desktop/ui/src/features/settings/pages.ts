// The pages of the Settings dialog in navigation order, with the settings section that
// "Reset section" resets on each (null: the page has none).

import type { Settings } from "../../ipc/generated/records";

export type SettingsSectionName = Exclude<keyof Settings, "schemaVersion">;

export const SETTINGS_PAGES = [
  { id: "appearance", reset: "appearance" },
  { id: "general", reset: "general" },
  { id: "views", reset: "views" },
  { id: "sidebar", reset: "sidebar" },
  { id: "tags", reset: "tags" },
  { id: "preview", reset: "preview" },
  { id: "search", reset: "search" },
  { id: "integrations", reset: "integrations" },
  { id: "cloud", reset: null },
  { id: "actions", reset: "actions" },
  { id: "nearby", reset: "nearbyTransfer" },
  { id: "toolbar", reset: "shell" },
  { id: "extras", reset: "extras" },
  { id: "keybindings", reset: "extras" },
  { id: "plugins", reset: null },
  { id: "providers", reset: null },
  { id: "advanced", reset: "advanced" },
  { id: "about", reset: null },
] as const satisfies readonly { id: string; reset: SettingsSectionName | null }[];

export type SettingsPageId = (typeof SETTINGS_PAGES)[number]["id"];

const FIRST_PAGE: SettingsPageId = "appearance";

/** The page a caller asked for when it is one of the pages, else the first. */
export function pageFor(asked: string | null | undefined): SettingsPageId {
  return SETTINGS_PAGES.find((page) => page.id === asked)?.id ?? FIRST_PAGE;
}

export function resetSectionOf(page: SettingsPageId): SettingsSectionName | null {
  return SETTINGS_PAGES.find((entry) => entry.id === page)?.reset ?? null;
}
