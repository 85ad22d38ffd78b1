// The pane area: builds the browser state once the settings are in, carries out the launch
// request, follows folder changes and tells the back end which folders to watch.

import { useEffect, useRef } from "react";
import { windowLabel } from "../app/windowLabel";
import { announce } from "../feedback/Announcer";
import { formatNumber } from "../i18n/format";
import { translate } from "../i18n/translate";
import { api } from "../ipc/api";
import { subscribeEvent } from "../ipc/events";
import { normalizeError } from "../ipc/errors";
import { isMissingCommand } from "../browser/missingCommand";
import { isEntryVisible } from "../browser/sortEntries";
import { useBrowserStore, type BrowserState } from "../stores/browserStore";
import { useNotificationStore } from "../stores/notificationStore";
import { useSettingsStore } from "../stores/settingsStore";
import { LoadErrorScreen } from "../app/StartScreens";
import { FolderPage } from "./FolderPage";
import { errorPageTitle } from "./FolderErrorPage";

async function takeLaunchRequest(): Promise<void> {
  let request;
  try {
    request = await api.takeCliRequest();
  } catch (error) {
    if (!isMissingCommand(error)) useNotificationStore.getState().pushError(normalizeError(error));
    return;
  }
  const store = useBrowserStore.getState();
  if (!request?.path || !store.activeTabId) return;
  try {
    const location = await api.resolvePathInput(request.path);
    await store.navigate(store.activeTabId, location, { selectAfterLoad: request.select ?? null });
  } catch (error) {
    useNotificationStore.getState().pushError(normalizeError(error), translate("browser.errors.openFailed"));
  }
}

/** Distinct paths of the window's local tabs, in tab order. */
export function watchedPaths(state: Pick<BrowserState, "tabs">): string[] {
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
          } else if (tab.location.provider === "local") {
            const views = useSettingsStore.getState().settings?.views;
            const count = tab.entries.filter((entry) =>
              isEntryVisible(entry, views?.showHidden ?? false, views?.showProtectedOsFiles ?? false, state.platform),
            ).length;
            announce(translate("browser.loadedCount", { name: tab.title, count: formatNumber(count) }));
          }
        }
        previous.current = { tabId: tab.id, count: tab.selection.length, loading: tab.loading };
      }),
    [],
  );
}

export function PaneArea() {
  const initialized = useBrowserStore((state) => state.initialized);
  const initError = useBrowserStore((state) => state.initError);
  const activeTab = useBrowserStore((state) => state.tabs.find((tab) => tab.id === state.activeTabId));
  const settingsReady = useSettingsStore((state) => state.settings !== null);
  useAnnouncements();

  useEffect(() => {
    if (!settingsReady || useBrowserStore.getState().initialized) return;
    void useBrowserStore
      .getState()
      .init(windowLabel(), null)
      .then(() => {
        if (useBrowserStore.getState().initialized) void takeLaunchRequest();
      });
  }, [settingsReady]);

  useEffect(() => subscribeEvent<{ location?: { path?: string } }>("directory-changed", (payload) => useBrowserStore.getState().handleDirectoryChanged(payload)), []);

  useEffect(() => {
    if (!initialized) return;
    let sent = watchedPaths(useBrowserStore.getState());
    void api.setWatchedPaths(useBrowserStore.getState().windowLabel, sent);
    return useBrowserStore.subscribe((state) => {
      const paths = watchedPaths(state);
      if (paths.length === sent.length && paths.every((path, index) => path === sent[index])) return;
      sent = paths;
      void api.setWatchedPaths(state.windowLabel, paths);
    });
  }, [initialized]);

  if (initError) {
    return <LoadErrorScreen error={initError} onRetry={() => void useBrowserStore.getState().init(windowLabel(), null)} />;
  }
  return (
    <main className="flex min-h-0 flex-1 flex-col bg-content" data-testid="browser-area">
      {initialized && <FolderPage tab={activeTab} />}
    </main>
  );
}
