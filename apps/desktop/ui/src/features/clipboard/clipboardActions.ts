// The clipboard actions as the keyboard map and the menus call them, on a tab's selection.

import { clipboardSelection, useClipboardStore } from "./clipboardStore";

export const copySelection = (tabId: string) => useClipboardStore.getState().copy(tabId, clipboardSelection(tabId));
export const cutSelection = (tabId: string) => useClipboardStore.getState().cut(tabId, clipboardSelection(tabId));
