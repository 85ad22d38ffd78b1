// The icon of what a location shows, shared by the tab strip and the address bar.

import type { IconName } from "../ui/Icon";
import type { Provider } from "./locations";

const LOCATION_ICONS: Partial<Record<Provider, IconName>> = {
  home: "home",
  recents: "clock",
  computer: "computer",
  network: "network",
  search: "search",
  "smart-folder": "search",
  gallery: "image",
  trash: "trash",
  tag: "tag",
  archive: "archive",
  wsl: "terminal",
};

/** Folders and any place without an icon of its own show a folder. */
export const locationIcon = (provider: Provider): IconName => LOCATION_ICONS[provider] ?? "folder";
