// Reloads of the tabs that show found items. `index-updated` fires for every window of the
// index watcher, so each tab keeps at most one reload running and one waiting: a long copy into
// an indexed folder costs two searches per tab, not one per event.

export const VIRTUAL_PROVIDERS: ReadonlySet<string> = new Set(["search", "smart-folder", "gallery"]);

export function reloadCoalescer(reload: (tabId: string) => Promise<void>): (tabId: string) => void {
  // Tab id → whether another reload waits behind the running one.
  const running = new Map<string, boolean>();
  const run = (tabId: string) => {
    running.set(tabId, false);
    void reload(tabId)
      .catch(() => undefined)
      .finally(() => {
        const again = running.get(tabId);
        running.delete(tabId);
        if (again) run(tabId);
      });
  };
  return (tabId) => {
    if (running.has(tabId)) running.set(tabId, true);
    else run(tabId);
  };
}
