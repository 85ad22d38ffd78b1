// The side listings of one mounted view, all cancelled when the view goes away, and the jobs
// that became final while it is shown (each once; those already final when it appeared are not).

import { useEffect, useEffectEvent, useState, useSyncExternalStore } from "react";
import type { OperationJob } from "../../ipc/generated/records";
import { backEndSideListings, type SideListings } from "../../services/sideListings";
import { isFinal, useOperationsStore } from "../../features/operations";

export function useSideListings(prefix: "cols" | "rows") {
  const [listings] = useState<SideListings>(() => backEndSideListings(prefix));
  useEffect(() => () => listings.clear(), [listings]);
  const snapshot = useSyncExternalStore(listings.subscribe, listings.snapshot);
  return { listings, snapshot };
}

export function useFinishedJobs(onFinished: (job: OperationJob) => void): void {
  const handle = useEffectEvent(onFinished);
  useEffect(() => {
    const seen = new Set(
      useOperationsStore
        .getState()
        .jobs.filter((job) => isFinal(job.status))
        .map((job) => job.id),
    );
    return useOperationsStore.subscribe((state) => {
      for (const job of state.jobs) {
        if (!isFinal(job.status) || seen.has(job.id)) continue;
        seen.add(job.id);
        handle(job);
      }
    });
  }, []);
}
