// Folders a view lists beside the tab's own: the columns view's ancestors and the tree view's
// expanded folders. Each folder has at most one request in flight; batches and answers of a
// request that is no longer the folder's current one are dropped. A plain module: the listing
// call and the request ids are handed in, so that tests drive it with fakes.

import { api } from "../ipc/api";
import { normalizeError } from "../ipc/errors";
import { listDirectoryStream } from "../ipc/listing";
import { entryCompactor } from "../model/compactEntries";
import type { ListingEntry } from "../model/entry";
import type { SideListing } from "../model/treeRows";
import { makeRequestId } from "./requestIds";

const SIDE_BATCH_SIZE = 256;

interface SideListingDeps {
  list: (requestId: string, path: string, onBatch: (entries: ListingEntry[]) => void) => Promise<{ cancelled: boolean }>;
  cancel: (requestId: string) => void;
  requestId: () => string;
  /** Whether a failed reload still shows the entries it had (the columns view) or none (the tree). */
  keepEntriesOnError: boolean;
}

export interface SideListings {
  snapshot: () => ReadonlyMap<string, SideListing>;
  subscribe: (listener: () => void) => () => void;
  /** Lists the folder unless it is being listed or, when not forced, already listed without error. */
  load: (path: string, force?: boolean) => void;
  /** Cancels every stream and forgets every folder. */
  clear: () => void;
}

export function createSideListings(deps: SideListingDeps): SideListings {
  let listings: ReadonlyMap<string, SideListing> = new Map();
  const listeners = new Set<() => void>();
  const put = (path: string, listing: SideListing) => {
    const next = new Map(listings);
    next.set(path, listing);
    listings = next;
    for (const listener of listeners) listener();
  };
  const isCurrent = (path: string, requestId: string) => listings.get(path)?.requestId === requestId;

  const load = (path: string, force = false) => {
    const known = listings.get(path);
    if (known?.requestId) {
      if (!force) return;
      deps.cancel(known.requestId);
    } else if (!force && known && known.status !== "error") return;
    const requestId = deps.requestId();
    const previous = known?.entries ?? [];
    let received: ListingEntry[] | null = null;
    put(path, { status: "loading", entries: previous, error: null, requestId });
    deps
      .list(requestId, path, (batch) => {
        if (!isCurrent(path, requestId)) return;
        received = [...(received ?? []), ...batch];
        put(path, { status: "loading", entries: received, error: null, requestId });
      })
      .then(
        () => {
          if (isCurrent(path, requestId)) put(path, { status: "ready", entries: received ?? [], error: null, requestId: null });
        },
        (error: unknown) => {
          if (!isCurrent(path, requestId)) return;
          const entries = deps.keepEntriesOnError ? (received ?? previous) : [];
          put(path, { status: "error", entries, error: normalizeError(error).message, requestId: null });
        },
      );
  };

  const clear = () => {
    for (const listing of listings.values()) if (listing.requestId) deps.cancel(listing.requestId);
    listings = new Map();
    for (const listener of listeners) listener();
  };

  return {
    snapshot: () => listings,
    subscribe: (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    load,
    clear,
  };
}

/** Side listings over the back end's streamed listing, with request ids of the given prefix. */
export function backEndSideListings(prefix: "cols" | "rows"): SideListings {
  return createSideListings({
    list: (requestId, path, onBatch) => {
      const compact = entryCompactor();
      return listDirectoryStream({ requestId, path, batchSize: SIDE_BATCH_SIZE, onBatch: (batch) => onBatch((batch.entries as ListingEntry[]).map(compact)) });
    },
    cancel: (requestId) => void api.cancel_stream({ requestId }).catch(() => undefined),
    requestId: () => makeRequestId(prefix),
    keepEntriesOnError: prefix === "cols",
  });
}
