// What each named keyboard action does in the active tab: the browser store's own operations,
// the undo chain, and the handlers other parts of the window registered (which keyboard action
// runs which of those, the table of built-in actions says).

import { api } from "../../ipc/api";
import { translate } from "../../i18n/translate";
import type { KeyboardAction } from "../../model/keybindings";
import { useBrowserStore } from "../../stores/browserStore";
import { useNotificationStore } from "../../stores/notificationStore";
import { useUiStore } from "../../stores/uiStore";
import { actionOfKeys } from "../../actions/builtins";
import { featureActionOfKey, runFeatureAction } from "../../actions/features";
import { hasAction, registeredAction, reportActionFailure, runAction, type ActionId } from "../../actions/registry";
import { activeTarget } from "./targets";
import { toggleHiddenItems } from "./toggleHidden";
import { runUndoChain, type UndoSources } from "./undoChain";

const activeTab = () => {
  const state = useBrowserStore.getState();
  return state.activeTabId ? state.tab(state.activeTabId) : undefined;
};

export function canPerform(action: KeyboardAction): boolean {
  if (featureActionOfKey(action)) return true;
  const id = actionOfKeys(action);
  if (id) return hasAction(id);
  if (action === "undo") return true;
  return action !== "open" && action !== "contextMenu";
}

const POWER_UNDO_NOTICE_MS = 2400;

/** Actions on one item: the active one, else the first selected. */
const ONE_ITEM = new Set<KeyboardAction>(["rename", "showOriginal"]);

function activeFirst(tabId: string): string[] {
  const tab = useBrowserStore.getState().tab(tabId);
  const id = tab?.activeId ?? tab?.selection[0];
  return id ? [id] : [];
}

function undoSources(tabId: string): UndoSources {
  const store = useBrowserStore.getState();
  const ready = (id: ActionId) => {
    const action = registeredAction(id);
    return action ? (action.ready?.() ?? true) : false;
  };
  const run = (id: ActionId) => async () => void (await registeredAction(id)?.run({ tabId, paths: [] }));
  const operations = registeredAction("undoOperation");
  return {
    tagChangeUndoable: () => store.tab(tabId)?.location.provider === "tag" && ready("undoTagChange"),
    undoTagChange: run("undoTagChange"),
    operationUndoable: () => (operations ? (operations.ready?.() ?? false) : undefined),
    undoOperation: operations ? async () => void (await operations.run({ tabId, paths: [] })) : undefined,
    rotationUndoable: () => ready("undoRotation"),
    undoRotation: run("undoRotation"),
    quickActionUndoable: () => ready("undoQuickAction"),
    undoQuickAction: run("undoQuickAction"),
    listPowerUndo: () => api.list_power_undo(),
    undoPowerAction: (id) => api.undo_power_action({ undoId: id }),
    confirmPowerUndo: (message) =>
      new Promise<boolean>((resolve) => {
        const notices = useNotificationStore.getState();
        const id = notices.push({
          title: translate("keyboard.powerUndo.question", { message }),
          tone: "warning",
          force: true,
          actions: [
            { label: translate("keyboard.powerUndo.confirm"), run: () => (notices.dismiss(id), resolve(true)) },
            { label: translate("common.cancel"), run: () => (notices.dismiss(id), resolve(false)) },
          ],
        });
      }),
    success: (message) => useNotificationStore.getState().push({ title: message, tone: "success", durationMs: POWER_UNDO_NOTICE_MS }),
    refreshActiveLocalTab: () => {
      const tab = store.tab(tabId);
      if (tab?.location.provider === "local") void store.refresh(tabId);
    },
    reportError: reportActionFailure,
  };
}

export function performAction(action: KeyboardAction): void {
  const target = activeTarget();
  const ui = useUiStore.getState();
  if (action === "commandPalette") {
    if (ui.commandPaletteOpen) ui.closeCommandPalette();
    else ui.openCommandPalette();
    return;
  }
  if (action === "toggleHidden") {
    void toggleHiddenItems();
    return;
  }
  if (action === "editPath") {
    ui.beginAddressEdit();
    return;
  }
  const declared = featureActionOfKey(action);
  if (declared) {
    runFeatureAction(declared, activeTab());
    return;
  }
  if (!target) return;
  const store = useBrowserStore.getState();
  const registered = actionOfKeys(action);
  if (registered) {
    runAction(registered, ONE_ITEM.has(action) ? { ...target, paths: activeFirst(target.tabId) } : target);
    return;
  }
  switch (action) {
    case "pinTab":
      return store.togglePinTab(target.tabId);
    case "selectAll":
      return store.selectAll(target.tabId);
    case "invertSelection":
      return store.invertSelection(target.tabId);
    case "copyPath":
      return void store.copyPaths(target.tabId);
    case "back":
    case "forward":
      return void store.reverseNavigate(target.tabId, action);
    case "up":
      return void store.goUp(target.tabId);
    case "undo":
      return void runUndoChain(undoSources(target.tabId));
    default:
      return;
  }
}
