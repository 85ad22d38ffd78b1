// While the window is mounted, every job update reaches the store: from the back end's event
// inside the shell (a whole job, or a progress update of one), from the window event outside it. The first load follows the subscription,
// so that no update falls between the two.

import { useEffect } from "react";
import type { OperationJob, OperationJobChange } from "../../ipc/generated/records";
import { subscribeEvent } from "../../ipc/events";
import { isJobChange } from "./jobRules";
import { useOperationsStore } from "./operationsStore";

const OPERATION_EVENT = "operation-updated";
const WINDOW_OPERATION_EVENT = "tervane-operation-updated";

export function useOperationUpdates(): void {
  useEffect(() => {
    const merge = (update: OperationJob | OperationJobChange) => {
      const store = useOperationsStore.getState();
      if (isJobChange(update)) store.mergeChange(update);
      else store.mergeJob(update);
    };
    const fromWindow = (event: Event) => merge((event as CustomEvent<OperationJob>).detail);
    window.addEventListener(WINDOW_OPERATION_EVENT, fromWindow);
    const release = subscribeEvent<OperationJob | OperationJobChange>(OPERATION_EVENT, merge);
    void useOperationsStore.getState().load();
    return () => {
      window.removeEventListener(WINDOW_OPERATION_EVENT, fromWindow);
      release();
    };
  }, []);
}
