// The pane area: builds the browser state once the settings are in, carries out the launch
// requests, follows folder changes, tells the back end which folders to watch, and shows one
// pane or the two of the split view with the divider between them.

import { useEffect, useRef, useState } from "react";
import { windowLabel } from "../bridge/windowLabel";
import { announce, LoadErrorScreen } from "../features/feedback";
import { formatNumber, translateCount } from "../i18n/format";
import { translate } from "../i18n/translate";
import { setWatchedPaths } from "../ipc/watchedPaths";
import { subscribeEvent } from "../ipc/events";
import type { LaunchRequest } from "../ipc/types";
import { shownEntries } from "../model/sortEntries";
import { paneShownTab } from "../model/tabLayout";
import { handleLaunchRequest, takeLaunchRequest } from "../features/session";
import { useBrowserStore, type BrowserState } from "../stores/browserStore";
import { useSettingsStore } from "../stores/settingsStore";
import { cn } from "../ui/cn";
import { SpinnerRing } from "../ui/Feedback";
import { errorPageTitle } from "./FolderErrorPage";
import { Pane } from "./Pane";
import { SplitDivider } from "./SplitDivider";

/** Distinct paths of the window's local tabs, in tab order. */
function watchedPaths(state: Pick<BrowserState, "tabs">): string[] {
  const paths: string[] = [];
  for (const tab of state.tabs) {
    if (tab.location.provider === "local" && tab.location.path && !paths.includes(tab.location.path)) paths.push(tab.location.path);
  }
  return paths;
}

function useAnnouncements(): void {
  const previous = useRef<{ tabId: string | null; count: number; loading: boolean }>({ tabId: null, count: 0, loading: false });
  useEffect(
    () =>
      useBrowserStore.subscribe((state) => {
        const tab = state.tabs.find((item) => item.id === state.activeTabId);
        if (!tab) return;
        const last = previous.current;
        const sameTab = last.tabId === tab.id;
        if (sameTab && tab.selection.length !== last.count && tab.selection.length > 0) {
          announce(translate("browser.selectedCount", { count: formatNumber(tab.selection.length) }));
        }
        if (sameTab && last.loading && !tab.loading) {
          if (tab.error) {
            announce(`${translate("browser.errors.loadFailed")}: ${errorPageTitle(tab.error)}`, "assertive");
          } else if (tab.location.provider === "local" || tab.location.provider === "archive") {
            const views = useSettingsStore.getState().settings?.views;
            const count = shownEntries(tab.entries, views?.showHidden ?? false, views?.showProtectedOsFiles ?? false, state.platform).length;
            announce(translateCount("browser.loadedCount", count, { name: tab.title }));
          }
        }
        previous.current = { tabId: tab.id, count: tab.selection.length, loading: tab.loading };
      }),
    [],
  );
}

const VIEW_ROOT = '[data-active-pane="true"] [role="grid"]';

/** Focus that may be moved to the view: nowhere, in the pane area, or on a tab of the strip. */
function focusMayMove(): boolean {
  const focused = document.activeElement;
  if (!focused || focused === document.body) return true;
  return focused.closest('[data-testid="browser-area"], [aria-label="Tabs"]') !== null;
}

function focusView(): void {
  // After the render that draws the new view.
  requestAnimationFrame(() => document.querySelector<HTMLElement>(VIEW_ROOT)?.focus({ preventScroll: true }));
}

/**
 * Keeps the keyboard on the view: once a newly shown tab or folder has loaded, and when the
 * view mode changes, the focus goes to the view unless the user has put it elsewhere.
 */
function useViewFocus(): void {
  useEffect(() => {
    let last: { id: string | null; path: string | null; mode: string | null } = { id: null, path: null, mode: null };
    let waiting = false;
    return useBrowserStore.subscribe((state) => {
      const tab = state.tabs.find((item) => item.id === state.activeTabId);
      if (!tab) return;
      const moved = tab.id !== last.id || tab.location.path !== last.path;
      const modeChanged = !moved && tab.viewMode !== last.mode;
      last = { id: tab.id, path: tab.location.path, mode: tab.viewMode };
      if (moved) waiting = true;
      if (modeChanged && focusMayMove()) focusView();
      if (waiting && !tab.loading && !tab.streaming) {
        waiting = false;
        if (focusMayMove()) focusView();
      }
    });
  }, []);
}

// A launch path that is slow to resolve (an unreachable share) keeps the window behind the
// loading screen no longer than this; its tab opens when it resolves.
export const LAUNCH_WAIT_MS = 2000;

/** Builds the browser state; the first time that succeeds, the start's launch request is taken. */
async function startBrowser(): Promise<void> {
  await useBrowserStore.getState().init(windowLabel(), null);
  if (!useBrowserStore.getState().initialized || useBrowserStore.getState().launchTaken) return;
  const taken = takeLaunchRequest();
  let timer: ReturnType<typeof setTimeout> | undefined;
  await Promise.race([taken.catch(() => undefined), new Promise<void>((resolve) => (timer = setTimeout(resolve, LAUNCH_WAIT_MS)))]);
  clearTimeout(timer);
  useBrowserStore.setState({ launchTaken: true });
  await taken;
}

// Neither pane shrinks below this, whatever the ratio.
const PANE_MIN_PX = 220;

function Panes() {
  const primary = useBrowserStore((state) => paneShownTab(state, "primary"));
  const secondary = useBrowserStore((state) => (state.splitEnabled ? paneShownTab(state, "secondary") : undefined));
  const split = useBrowserStore((state) => state.splitEnabled);
  const orientation = useBrowserStore((state) => state.splitOrientation);
  const storedRatio = useBrowserStore((state) => state.splitRatio);
  const activePane = useBrowserStore((state) => state.activePane);
  const container = useRef<HTMLDivElement>(null);
  // While the divider is dragged the ratio lives here; the store takes it on release.
  const [dragRatio, setDragRatio] = useState<number | null>(null);
  const ratio = dragRatio ?? storedRatio;

  return (
    <div ref={container} className={cn("flex min-h-0 flex-1", orientation === "vertical" && split ? "flex-col" : "flex-row")}>
      <Pane
        pane="primary"
        tab={primary}
        split={split}
        active={activePane === "primary"}
        className={split ? "shrink-0 grow-0" : "flex-1"}
        style={split ? { flexBasis: `${Math.round(ratio * 100)}%`, [orientation === "vertical" ? "minHeight" : "minWidth"]: PANE_MIN_PX } : undefined}
      />
      {split && (
        <>
          <SplitDivider container={container} orientation={orientation} ratio={ratio} onDragRatio={setDragRatio} />
          <Pane
            pane="secondary"
            tab={secondary}
            split
            active={activePane === "secondary"}
            className="flex-1"
            style={{ [orientation === "vertical" ? "minHeight" : "minWidth"]: PANE_MIN_PX }}
          />
        </>
      )}
    </div>
  );
}

export function PaneArea() {
  const initialized = useBrowserStore((state) => state.initialized);
  const launchTaken = useBrowserStore((state) => state.launchTaken);
  const initError = useBrowserStore((state) => state.initError);
  const settingsReady = useSettingsStore((state) => state.settings !== null);
  useAnnouncements();
  useViewFocus();

  useEffect(() => {
    if (settingsReady && !useBrowserStore.getState().initialized) void startBrowser();
  }, [settingsReady]);

  useEffect(
    () => subscribeEvent<{ location?: { path?: string } }>("directory-changed", (payload) => useBrowserStore.getState().handleDirectoryChanged(payload)),
    [],
  );
  useEffect(() => subscribeEvent<LaunchRequest>("cli-open", (request) => void handleLaunchRequest(request)), []);

  useEffect(() => {
    if (!initialized) return;
    let sent = watchedPaths(useBrowserStore.getState());
    void setWatchedPaths(useBrowserStore.getState().windowLabel, sent);
    return useBrowserStore.subscribe((state) => {
      const paths = watchedPaths(state);
      if (paths.length === sent.length && paths.every((path, index) => path === sent[index])) return;
      sent = paths;
      void setWatchedPaths(state.windowLabel, paths);
    });
  }, [initialized]);

  if (initError) {
    return <LoadErrorScreen error={initError} onRetry={() => void startBrowser()} />;
  }
  return (
    <main className="flex min-h-0 flex-1 flex-col bg-content" data-testid="browser-area">
      {/* A folder named on the command line opens before the first tab is drawn, not after it. */}
      {initialized && launchTaken ? (
        <Panes />
      ) : (
        <div role="status" className="flex flex-1 items-center justify-center gap-2 text-secondary">
          <SpinnerRing className="text-accent" />
          <span>{translate("common.loading")}</span>
        </div>
      )}
    </main>
  );
}
