// The details pane: the panel the window draws in its Details side pane.

import type { FeatureModule } from "../../actions/features";
import { DetailsPane } from "./DetailsPane";
import { detailsMessages } from "./messages";

export const detailsFeature: FeatureModule = {
  id: "details",
  messages: detailsMessages,
  panels: [{ slot: "pane:details", component: DetailsPane }],
};
