// After a tool changed files: the active tab lists its folder again when it shows a local one.

import { useBrowserStore } from "../../stores/browserStore";

export function refreshActiveLocalTab(): void {
  const store = useBrowserStore.getState();
  const tab = store.activeTabId ? store.tab(store.activeTabId) : undefined;
  if (tab?.location.provider === "local") void store.refresh(tab.id);
}
