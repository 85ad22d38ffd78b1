// A streamed folder listing: batches arrive over a channel, the summary as the call's answer.
// The answer can overtake the last batches, so the summary is held back until the final batch
// is in (or a time limit passes).

import { Channel } from "./channel";
import type { DirectoryStreamSummary } from "./generated/records";
import { invokeCommand } from "./invoke";
import type { DirectoryBatch } from "./types";

export const FINAL_BATCH_WAIT_MS = 10000;

interface DirectoryStreamRequest {
  requestId: string;
  path: string;
  batchSize: number;
  onBatch: (batch: DirectoryBatch) => void;
}

export async function listDirectoryStream(request: DirectoryStreamRequest): Promise<DirectoryStreamSummary> {
  let finalSeen = false;
  let markFinalSeen: () => void = () => undefined;
  const finalBatch = new Promise<void>((resolve) => {
    markFinalSeen = resolve;
  });
  const channel = new Channel<DirectoryBatch>((batch) => {
    if (batch.isFinal) finalSeen = true;
    try {
      request.onBatch(batch);
    } finally {
      if (batch.isFinal) markFinalSeen();
    }
  });
  const summary = await invokeCommand("list_directory_stream", {
    requestId: request.requestId,
    path: request.path,
    batchSize: request.batchSize,
    onBatch: channel,
  });
  if (summary.items > 0 && !summary.cancelled && !finalSeen) {
    let timer: ReturnType<typeof setTimeout> | undefined;
    await Promise.race([finalBatch, new Promise<void>((resolve) => (timer = setTimeout(resolve, FINAL_BATCH_WAIT_MS)))]);
    clearTimeout(timer);
  }
  return summary;
}
