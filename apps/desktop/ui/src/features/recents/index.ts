// The Recents page, and the rows, menus and frame the Home page shares with it.

import type { FeatureModule } from "../../actions/features";
import { recentsMessages } from "./messages";
import { RecentsPage } from "./RecentsPage";

export const recentsFeature: FeatureModule = {
  id: "recents",
  messages: recentsMessages,
  panels: [{ slot: "tab:recents", component: RecentsPage }],
};

export { HubCard, HubHeader, HubNote, HubPage } from "./HubLayout";
export { PlaceMenu } from "./PlaceMenu";
export { openHub, openPlaceItem } from "./placeActions";
export { ClearRecentsButton, RecentList, splitRecents, TrackingOffNotice } from "./RecentRows";
