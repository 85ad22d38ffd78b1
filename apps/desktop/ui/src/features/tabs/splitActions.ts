// The split view's commands under the keyboard action names, so the key map, the command bar and
// the tab menu run the same thing. Each takes the tab it acts on; the toggles act on the window.

import type { KeyboardAction } from "../../model/keybindings";
import { useBrowserStore } from "../../stores/browserStore";
import { transferToOtherPane } from "./otherPaneTransfer";

const browser = () => useBrowserStore.getState();

export const splitActions = {
  splitPane: () => browser().toggleSplitPane(),
  toggleSplitOrientation: () => browser().setSplitOrientation(browser().splitOrientation === "horizontal" ? "vertical" : "horizontal"),
  toggleLinkedNavigation: () => browser().setLinkedNavigation(!browser().linkedNavigation),
  copyToOtherPane: (tabId: string) => transferToOtherPane(tabId, false),
  moveToOtherPane: (tabId: string) => transferToOtherPane(tabId, true),
} satisfies Partial<Record<KeyboardAction, (tabId: string) => unknown>>;
