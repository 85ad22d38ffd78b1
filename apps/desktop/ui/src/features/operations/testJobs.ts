// Job records for the tests: a running copy of one item unless told otherwise.

import type { OperationJob } from "../../ipc/generated/records";

export function job(fields: Partial<OperationJob> = {}): OperationJob {
  return {
    id: "job-1",
    kind: "copy",
    origin: "user",
    status: "running",
    sources: ["/a/one.txt"],
    destination: "/b",
    createdAt: 1000,
    items: [],
    totalItems: 1,
    completedItems: 0,
    skippedItems: 0,
    failedItems: 0,
    bytesTotal: 0,
    bytesDone: 0,
    bytesPerSec: 0,
    createdPaths: [],
    undoable: true,
    canRetryFailed: false,
    cancelRequested: false,
    warnings: [],
    elevated: false,
    ...fields,
  };
}
