// The provider's cloud glyph in its colour.

import { Icon } from "../../ui/Icon";

const PROVIDER_COLOURS: Record<string, string> = {
  onedrive: "#0a64c2",
  "onedrive-business": "#0a64c2",
  dropbox: "#0061ff",
  "google-drive": "#1a73e8",
  icloud: "#3693f3",
  nextcloud: "#0082c9",
  owncloud: "#1d5d95",
};

export const providerColour = (provider?: string, icon?: string): string =>
  PROVIDER_COLOURS[(provider || icon || "generic").toLowerCase()] ?? "var(--text-tertiary)";

export function CloudProviderIcon({ provider, icon, size = 16 }: { provider?: string; icon?: string; size?: number }) {
  return <Icon name="cloud" size={size} aria-hidden="true" style={{ color: providerColour(provider, icon) }} />;
}
