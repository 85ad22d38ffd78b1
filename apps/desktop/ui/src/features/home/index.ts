// The Home page: the page of a tab at the home location.

import type { FeatureModule } from "../../actions/features";
import { HomePage } from "./HomePage";
import { homeMessages } from "./messages";

export const homeFeature: FeatureModule = {
  id: "home",
  messages: homeMessages,
  panels: [{ slot: "tab:home", component: HomePage }],
};
