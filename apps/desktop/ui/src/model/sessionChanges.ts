// Whether a change of the browser state is one the session follows: tabs, panes, history,
// the live selection that the current history entry carries, and view preferences. Listing
// batches and loading flags are not, so streaming a folder schedules no save.

import type { BrowserTab } from "./tab";
import { VIEW_PREF_KEYS } from "./viewPrefs";
import type { SessionLayout } from "./sessionRecord";

const TAB_FIELDS: readonly (keyof BrowserTab)[] = [
  "id",
  "title",
  "pane",
  "pinned",
  "location",
  "history",
  "historyIndex",
  "selection",
  "anchorId",
  ...VIEW_PREF_KEYS,
];

const LAYOUT_FIELDS: readonly (keyof SessionLayout)[] = [
  "activeTabId",
  "splitEnabled",
  "activePane",
  "paneActiveTabIds",
  "splitOrientation",
  "splitRatio",
  "linkedNavigation",
];

export function sessionChanged(next: SessionLayout, previous: SessionLayout): boolean {
  if (LAYOUT_FIELDS.some((field) => next[field] !== previous[field])) return true;
  if (next.tabs === previous.tabs) return false;
  if (next.tabs.length !== previous.tabs.length) return true;
  return next.tabs.some((tab, index) => TAB_FIELDS.some((field) => tab[field] !== previous.tabs[index][field]));
}
