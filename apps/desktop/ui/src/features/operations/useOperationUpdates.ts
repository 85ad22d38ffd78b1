// While the window is mounted, every job update reaches the store: from the back end's event
// inside the shell, from the window event outside it. The first load follows the subscription,
// so that no update falls between the two.

import { useEffect } from "react";
import type { OperationJob } from "../../ipc/generated/records";
import { subscribeEvent } from "../../ipc/events";
import { useOperationsStore } from "./operationsStore";

const OPERATION_EVENT = "operation-updated";
const WINDOW_OPERATION_EVENT = "tervane-operation-updated";

export function useOperationUpdates(): void {
  useEffect(() => {
    const merge = (job: OperationJob) => useOperationsStore.getState().mergeJob(job);
    const fromWindow = (event: Event) => merge((event as CustomEvent<OperationJob>).detail);
    window.addEventListener(WINDOW_OPERATION_EVENT, fromWindow);
    const release = subscribeEvent<OperationJob>(OPERATION_EVENT, merge);
    void useOperationsStore.getState().load();
    return () => {
      window.removeEventListener(WINDOW_OPERATION_EVENT, fromWindow);
      release();
    };
  }, []);
}
