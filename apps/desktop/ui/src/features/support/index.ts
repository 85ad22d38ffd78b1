// What the Help dialog and the settings pages share to leave the program: the logs folder, the
// diagnostics archive with its path, and web links through the back end's allow-list.

import type { FeatureModule } from "../../actions/features";
import { supportMessages } from "./messages";

export const supportFeature: FeatureModule = {
  id: "support",
  messages: supportMessages,
};

export { DiagnosticsExport, ExternalLink, OpenLogsFolderButton } from "./SupportButtons";
