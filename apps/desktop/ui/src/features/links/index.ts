// Shortcuts and aliases: the new-shortcut, broken-link, external-link and archive dialogs, their
// messages, and what the command bar, the keys and item opening use of them.

import type { FeatureModule } from "../../actions/features";
import { LinkDialogs } from "./LinkDialogs";
import { linksMessages } from "./messages";

export const linksFeature: FeatureModule = {
  id: "links",
  messages: linksMessages,
  overlays: [LinkDialogs],
};

export { NewShortcutItem, ShortcutActionItems } from "./LinkMenuItems";
export { openLinkItem } from "./linkEntries";
export { connectLinkNeighbours } from "./neighbours";
export { useLinkStore } from "./linkStore";
export { ShortcutInfoSection } from "./ShortcutInfoSection";
