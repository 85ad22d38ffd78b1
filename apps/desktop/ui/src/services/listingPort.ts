// What the listing loaders need from the window's state: the tab as it is now, the platform and
// the settings, and writes of a tab's listing fields alone. The browser store hands itself in
// as this port, so that no loader imports a store.

import type { ErrorRecord } from "../ipc/errors";
import type { Settings } from "../ipc/generated/records";
import type { RecentItem } from "../ipc/types";
import type { BrowserTab, ListingFields } from "../model/tab";

export interface ListingPort {
  tab(tabId: string): BrowserTab | undefined;
  platform(): string;
  settings(): Settings | null;
  /** Writes what a load produced: entries, progress, error, selection and remembered view. */
  writeListing(tabId: string, fields: ListingFields): void;
  setRecents(recents: RecentItem[]): void;
  reportError(error: ErrorRecord, title: string): void;
}

/** A listing of a provider other than a local folder (the Trash, a tag, …). */
export type ProviderLoader<Options> = (port: ListingPort, tabId: string, options: Options) => Promise<void>;
