// The window session as the page reads it back: every member optional, so a partial record
// restores what it holds. The page writes the generated record (generated/records.ts).

import type { LocationRef } from "./generated/records";

export interface HistoryEntrySession {
  location: LocationRef;
  selection?: string[];
  anchorId?: string | null;
}

export interface TabSession {
  location: LocationRef;
  title: string;
  history?: HistoryEntrySession[];
  historyIndex?: number;
  activeView?: string | null;
  pane?: string | null;
  pinned?: boolean;
}

export interface SplitSession {
  enabled?: boolean;
  orientation?: string;
  ratio?: number;
  linkedNavigation?: boolean;
  activePane?: string;
  secondaryActiveIndex?: number;
}

export interface WindowSession {
  tabs?: TabSession[];
  activeTabIndex?: number;
  split?: SplitSession | null;
}
