// After a tool changed files in place: every tab lists again, the ones that show files on disk
// (folders, tags, the Trash) first, then the virtual ones (search results, smart folders, the
// gallery and the like).

import { useBrowserStore } from "../../stores/browserStore";

const DISK_PROVIDERS = new Set(["local", "tag", "trash"]);

export function refreshAllTabs(): void {
  const store = useBrowserStore.getState();
  const disk = store.tabs.filter((tab) => DISK_PROVIDERS.has(tab.location.provider));
  const virtual = store.tabs.filter((tab) => !DISK_PROVIDERS.has(tab.location.provider));
  for (const tab of [...disk, ...virtual]) void store.refresh(tab.id);
}
