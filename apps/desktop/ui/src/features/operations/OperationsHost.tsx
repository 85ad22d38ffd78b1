// The window's operation pieces that live as long as it: the job updates, the Job Center and
// the prompt host.

import { JobCenterDialog } from "./JobCenterDialog";
import { PromptHost } from "./PromptHost";
import { useOperationUpdates } from "./useOperationUpdates";

export function OperationsHost() {
  useOperationUpdates();
  return (
    <>
      <JobCenterDialog />
      <PromptHost />
    </>
  );
}
