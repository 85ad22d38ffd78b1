// The Computer page, its drive cards and the drive properties dialog.

import type { FeatureModule } from "../../actions/features";
import { DrivePropertiesDialog } from "./DrivePropertiesDialog";
import { HubRefresh } from "./HubRefresh";
import { thisPcMessages } from "./messages";
import { ThisPcPage } from "./ThisPcPage";

export const thisPcFeature: FeatureModule = {
  id: "this-pc",
  messages: thisPcMessages,
  panels: [{ slot: "tab:computer", component: ThisPcPage }],
  overlays: [DrivePropertiesDialog, HubRefresh],
};

export { LibrariesSection, PortableDevicesSection } from "./ProviderDevices";
export { CapacityBar, driveIcon } from "./DriveCard";
export { canOpen, capacityOf } from "./driveTexts";
