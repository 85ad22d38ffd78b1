// Get Info: the panel the `properties` action opens, with its messages.

import type { FeatureModule } from "../../actions/features";
import { GetInfoDialog } from "./GetInfoDialog";
import { getInfoMessages } from "./messages";

export const getInfoFeature: FeatureModule = {
  id: "getInfo",
  messages: getInfoMessages,
  overlays: [GetInfoDialog],
};

// The details pane shows an item's general information as this panel lists it.
export { generalRows } from "./fileInfoRows";
export { Rows as InfoRows } from "./GetInfoDialog";
