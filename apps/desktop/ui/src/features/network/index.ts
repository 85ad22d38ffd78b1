// The Network page, the connect dialog, and the pieces the Computer page and the settings use.

import type { FeatureModule } from "../../actions/features";
import { ConnectDialog } from "./ConnectDialog";
import { networkMessages } from "./messages";
import { NetworkPage } from "./NetworkPage";

export const networkFeature: FeatureModule = {
  id: "network",
  messages: networkMessages,
  panels: [{ slot: "tab:network", component: NetworkPage }],
  overlays: [ConnectDialog],
};

export { DIALOG_CODES_HUB, networkLocation, openNetworkPath } from "./openNetworkPath";
export { clearRecentServers, RecentServersList } from "./RecentServersList";
export { NetworkMountsSection } from "./NetworkMountsSection";
