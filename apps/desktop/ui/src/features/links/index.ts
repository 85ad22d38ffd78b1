// Shortcuts and aliases: the new-shortcut, broken-link, external-link and archive dialogs, their
// messages, and what the command bar, the keys and item opening use of them.

import type { FeatureModule } from "../../actions/features";
import { LinkDialogs } from "./LinkDialogs";
import { linksMessages } from "./messages";
import { chosenShortcut, openShortcutLocation } from "./shortcutLocation";

export const linksFeature: FeatureModule = {
  id: "links",
  messages: linksMessages,
  overlays: [LinkDialogs],
  actions: [
    {
      id: "links.openFileLocation",
      label: "browser.menuExtra.openFileLocation",
      when: (tab) => chosenShortcut(tab) !== null,
      run: (tab) => {
        const path = chosenShortcut(tab);
        return path && openShortcutLocation(path);
      },
      menu: { slot: "item", order: 110 },
    },
  ],
};

export { NewShortcutItem, ShortcutActionItems } from "./LinkMenuItems";
export { openLinkItem } from "./linkEntries";
export { connectLinkNeighbours } from "./neighbours";
export { useLinkStore } from "./linkStore";
export { ShortcutInfoSection } from "./ShortcutInfoSection";
