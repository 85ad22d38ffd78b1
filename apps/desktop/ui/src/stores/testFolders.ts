// Test back end for the browser store: local folders holding the entries given (read at each listing, so a
// test may add folders later), each stream ending with one final batch.

import { MockHost } from "../bridge/mockHost";
import type { ListingEntry } from "../model/entry";
import { localLocation } from "../model/locations";

export function folderHost(listing: Record<string, ListingEntry[]> = {}): MockHost {
  const mock = new MockHost().install();
  mock.on("get_browser_bootstrap", () => Promise.reject("Command get_browser_bootstrap not found"));
  mock.on("get_view_memory", () => null);
  mock.on("cancel_stream", () => true);
  mock.on("record_recent", () => []);
  mock.on("local_parent_location", (args) => {
    const path = (args.location as { path: string }).path;
    const cut = path.lastIndexOf("/");
    return path === "/" ? null : localLocation(cut <= 0 ? "/" : path.slice(0, cut));
  });
  mock.on("list_directory_stream", (args) => {
    const entries = listing[args.path as string] ?? [];
    mock.sendChannelMessage(args.onBatch, 0, { requestId: args.requestId, entries, isFinal: true });
    mock.endChannel(args.onBatch, 1);
    return { items: entries.length, batches: 1, cancelled: false, skippedErrors: 0, elapsedMs: 1, firstBatchMs: 1 };
  });
  return mock;
}
