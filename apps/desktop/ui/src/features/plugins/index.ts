// Plugins: the Settings page that lists, switches, removes and runs the installed plugins.

import type { FeatureModule } from "../../actions/features";
import { pluginsMessages } from "./messages";

export const pluginsFeature: FeatureModule = {
  id: "plugins",
  messages: pluginsMessages,
};

export { PluginsPage } from "./PluginsPage";
