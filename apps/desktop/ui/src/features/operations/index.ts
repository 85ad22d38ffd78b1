// File operations: starting them, their prompts, confirmations and the job centre.

import type { FeatureModule } from "../../actions/features";
import { operationsMessages } from "./messages";
import { OperationsHost } from "./OperationsHost";

export const operationsFeature: FeatureModule = {
  id: "operations",
  messages: operationsMessages,
  overlays: [OperationsHost],
};

export { ConfirmDialog } from "./ConfirmDialog";
export { JobStatusButton } from "./JobStatusButton";
export { OperationMenuItems } from "./OperationMenuItems";
export { jobFailure, runOperation, startOperation, transferOptions, type WaitedOperation } from "./operationClient";
export { confirmationOn, isJob, useOperationsStore } from "./operationsStore";
export { isFinal } from "./jobRules";
export { affectedFolders } from "./refreshViews";
