// What the link actions do in the window's tabs: showing a link's target, reloading the tabs
// that may show new shortcuts, waiting until a tab lists them, selecting them and saying how
// many were made. The link store reaches the tabs only through these steps.

import { announce } from "../feedback";
import { translate } from "../../i18n/translate";
import { translateCount } from "../../i18n/format";
import type { Location } from "../../model/locations";
import { pathsEqual } from "../../model/paths";
import type { BrowserTab } from "../../model/tab";
import { useBrowserStore } from "../../stores/browserStore";

const browser = () => useBrowserStore.getState();

export const tabOf = (tabId: string): BrowserTab | undefined => browser().tab(tabId);

/** The platform whose path rules the window's paths follow. */
export const windowPlatform = (): string => browser().platform;

/** Shows `location` in the tab (the active tab when none is given), selecting `select` there. */
export async function showInTab(tabId: string | null, location: Location, select?: string): Promise<void> {
  const target = tabId ?? browser().activeTabId;
  if (!target) return;
  await browser().navigate(target, location, select === undefined ? {} : { selectAfterLoad: select, recordRecent: false });
}

/** Reads the recent places again, after a link opened one. */
export const refreshRecents = (): Promise<void> => browser().refreshRecents();
const delay = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

const WAIT_STEPS = 6;
const WAIT_STEP_MS = 75;

/** Reloads every local tab, or only `tabId` when given; a failed reload is left to its tab. */
export async function refreshLocalTabs(tabId?: string | null): Promise<void> {
  const tabs = browser().tabs.filter((tab) => tab.location.provider === "local" && (!tabId || tab.id === tabId));
  await Promise.all(
    tabs.map((tab) =>
      browser()
        .refresh(tab.id)
        .catch(() => undefined),
    ),
  );
}

function listedIds(tabId: string, paths: readonly string[]): string[] | null {
  const tab = browser().tab(tabId);
  if (!tab) return null;
  const { platform } = browser();
  const ids: string[] = [];
  for (const path of paths) {
    const entry = tab.entries.find((item) => pathsEqual(item.id, path, platform));
    if (!entry) return null;
    ids.push(entry.id);
  }
  return ids;
}

/** Gives the watcher a moment to bring the new items in, then reloads once. */
export async function waitForPaths(tabId: string, paths: readonly string[]): Promise<void> {
  for (let step = 0; step < WAIT_STEPS && !listedIds(tabId, paths); step++) await delay(WAIT_STEP_MS);
  if (!listedIds(tabId, paths))
    await browser()
      .refresh(tabId)
      .catch(() => undefined);
}

/** Selects exactly the new items, when the tab is local and lists every one of them. */
export function selectNewPaths(tabId: string, paths: readonly string[]): void {
  if (browser().tab(tabId)?.location.provider !== "local") return;
  const ids = listedIds(tabId, paths);
  if (ids) browser().setSelection(tabId, ids);
}

export function announceCreated(count: number): void {
  announce(count > 1 ? translateCount("links.createdCount", count) : translate("links.created"));
}

/** The given tab, else the first local tab, else the active one. */
export function selectionTab(tabId: string | null): string | null {
  if (tabId && browser().tab(tabId)) return tabId;
  return browser().tabs.find((tab) => tab.location.provider === "local")?.id ?? browser().activeTabId;
}
