// Opening a cloud root: in the active tab (recorded as recent), or a new activated tab.

import { localLocation } from "../../model/locations";
import { useBrowserStore } from "../../stores/browserStore";
import { useUiStore } from "../../stores/uiStore";
import { openFolder } from "../../views/navigation";

export const openRoot = (path: string) => openFolder(path);

export const openRootInNewTab = (path: string) => void useBrowserStore.getState().createTab(localLocation(path), { activate: true });

export const openCloudSettings = () => useUiStore.getState().openSettings("cloud");
