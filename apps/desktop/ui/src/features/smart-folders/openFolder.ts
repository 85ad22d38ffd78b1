// Opening a smart folder: the active tab goes there, or a new tab is made.

import type { SmartFolder } from "../../ipc/generated/records";
import type { Location } from "../../model/locations";
import { translate } from "../../i18n/translate";
import { useBrowserStore } from "../../stores/browserStore";

const smartFolderLocation = (folder: Pick<SmartFolder, "id" | "name">): Location => ({
  provider: "smart-folder",
  path: folder.id,
  display: folder.name || translate("sidebar.smartFolders"),
});

export function openSmartFolder(folder: SmartFolder, inNewTab = false): void {
  const store = useBrowserStore.getState();
  const location = smartFolderLocation(folder);
  if (!inNewTab && store.activeTabId) void store.navigate(store.activeTabId, location, { recordRecent: false, recordSearch: false });
  else store.createTab(location, { activate: true });
}
