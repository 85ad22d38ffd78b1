// The window's operation pieces that live as long as it: the job updates, the undo and redo
// keys, the Job Center and the prompt host.

import { JobCenterDialog } from "./JobCenterDialog";
import { useOperationKeys } from "./operationKeys";
import { PromptHost } from "./PromptHost";
import { useOperationUpdates } from "./useOperationUpdates";

export function OperationsHost() {
  useOperationUpdates();
  useOperationKeys();
  return (
    <>
      <JobCenterDialog />
      <PromptHost />
    </>
  );
}
