// Get Info: the panel the `properties` action opens, with its messages.

import type { FeatureModule } from "../../actions/features";
import { GetInfoDialog } from "./GetInfoDialog";
import { getInfoMessages } from "./messages";

export const getInfoFeature: FeatureModule = {
  id: "getInfo",
  messages: getInfoMessages,
  overlays: [GetInfoDialog],
};
