// Installs the window-wide key handler once: its first stage on the way down to the focused
// element, its second on the way back up, both reading the stores at the moment of the key.

import { useEffect } from "react";
import { toggleFullscreen } from "../../bridge/fullscreen";
import { cycleFocusRegions } from "./focusRegions";
import { announce } from "../feedback";
import { translate } from "../../i18n/translate";
import { presetAction, presetOf } from "./presetAction";
import { useBrowserStore } from "../../stores/browserStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { useUiStore } from "../../stores/uiStore";
import { featureActionForKeys } from "../../actions/features";
import { flagOn, hasAction, reportActionFailure, runAction } from "../../actions/registry";
import { comboFromEvent } from "../../model/keybindings";
import { canPerform, performAction } from "./performAction";
import { activeTarget } from "./targets";
import { toggleHiddenItems } from "./toggleHidden";
import { windowKeyStep, type KeyEffects, type KeyStage, type KeyState } from "./windowKeys";

const TYPING = "input, textarea, select, [contenteditable=''], [contenteditable='true'], [role='dialog'] *, [role='menu'] *";
// A modal dialog or a menu, whether the focus is on one of its fields or on its frame itself.
const MODAL = "[role='dialog'], [role='alertdialog'], [role='menu'], [role='menubar']";
const CONTROLS = "button, a[href], input, textarea, select, video, audio, [role='button']";

function matchesTarget(target: EventTarget | null, selector: string): boolean {
  return target instanceof HTMLElement && (target.isContentEditable || target.matches(selector));
}

function keyState(event: KeyboardEvent): KeyState {
  const settings = useSettingsStore.getState().settings;
  const browser = useBrowserStore.getState();
  const ui = useUiStore.getState();
  const tab = browser.activeTabId ? (browser.tab(browser.activeTabId) ?? null) : null;
  return {
    preset: presetOf(settings?.general?.keyboardPreset),
    overrides: settings?.extras?.keybindings ?? [],
    browserShown: ui.devView === "shell" && browser.initialized,
    tab,
    tabCount: browser.tabs.length,
    splitEnabled: browser.splitEnabled,
    addressEditing: ui.addressEditing,
    quickLookOpen: flagOn("quickLookOpen"),
    quickLookEnabled: settings?.preview?.quickLookEnabled !== false,
    helpAvailable: hasAction("help"),
    searchAvailable: hasAction("focusSearch"),
    focusInSearch: matchesTarget(event.target, "[data-search-box], [data-search-box] *"),
    typingTarget: matchesTarget(event.target, TYPING),
    modalFocus: event.target instanceof Element && event.target.closest(MODAL) !== null,
    openOverlay: ui.helpOpen ? "help" : ui.commandPaletteOpen ? "palette" : null,
    controlTarget: matchesTarget(document.activeElement, CONTROLS),
    consumed: event.defaultPrevented,
    dragging: flagOn("dragging"),
    canPerform,
    canOpenNewWindow: hasAction("newWindow"),
  };
}

const flipShell = (change: (shell: { sidebarCollapsed: boolean; previewPaneOpen: boolean; detailsPaneOpen: boolean }) => void) =>
  void useSettingsStore.getState().mutate((draft) => change(draft.shell));

function withTab(run: (tabId: string) => void): () => void {
  return () => {
    const id = useBrowserStore.getState().activeTabId;
    if (id) run(id);
  };
}

function runRegistered(id: Parameters<typeof runAction>[0]): () => void {
  return () => {
    const target = activeTarget();
    if (target) runAction(id, target);
  };
}

const browser = () => useBrowserStore.getState();
const ui = () => useUiStore.getState();

const effects: KeyEffects = {
  toggleFullscreen: () => void toggleFullscreen(),
  toggleHelp: () => (ui().helpOpen ? ui().closeHelp() : ui().openHelp()),
  togglePalette: () => (ui().commandPaletteOpen ? ui().closeCommandPalette() : ui().openCommandPalette()),
  cycleFocus: cycleFocusRegions,
  endAddressEdit: () => ui().endAddressEdit(),
  beginAddressEdit: () => ui().beginAddressEdit(),
  focusSearch: runRegistered("focusSearch"),
  toggleQuickLookFullscreen: runRegistered("quickLookFullscreen"),
  transferToOtherPane: (mode) => runRegistered(mode === "copy" ? "copyToOtherPane" : "moveToOtherPane")(),
  activatePane: (pane) => {
    const id = browser().paneActiveTabIds[pane];
    if (id) browser().setActiveTab(id);
  },
  perform: performAction,
  refreshKey: withTab((tabId) => {
    const provider = browser().tab(tabId)?.location.provider;
    if ((provider === "computer" || provider === "network") && hasAction("refreshOverview")) runRegistered("refreshOverview")();
    else void browser().refresh(tabId);
  }),
  refresh: withTab((tabId) => void browser().refresh(tabId)),
  copyPaths: withTab((tabId) => void browser().copyPaths(tabId)),
  setView: (mode, iconSize) =>
    withTab((tabId) => {
      browser().updateViewPrefs(tabId, iconSize ? { viewMode: mode, iconSize } : { viewMode: mode });
      announce(translate("keyboard.viewChanged", { view: translate(`settings.views.view${mode[0].toUpperCase()}${mode.slice(1)}`) }));
    })(),
  zoom: (direction) => withTab((tabId) => browser().zoomView(tabId, direction))(),
  toggleHidden: () => void toggleHiddenItems(),
  reopenClosedTab: () => void browser().reopenClosedTab(),
  closeWindow: () => void browser().closeWindow(),
  newTab: () => void browser().createTab(null, { activate: true }),
  newWindow: runRegistered("newWindow"),
  closeTab: withTab((tabId) => browser().closeTab(tabId)),
  cycleTab: (step) => {
    const { tabs, activeTabId } = browser();
    const index = tabs.findIndex((tab) => tab.id === activeTabId);
    browser().setActiveTab(tabs[(index + step + tabs.length) % tabs.length].id);
  },
  activateTabAt: (position) => {
    const tab = browser().tabs[position - 1];
    if (tab) browser().setActiveTab(tab.id);
  },
  toggleSidebar: () => flipShell((shell) => void (shell.sidebarCollapsed = !shell.sidebarCollapsed)),
  togglePreviewPane: () => flipShell((shell) => void (shell.previewPaneOpen = !shell.previewPaneOpen)),
  toggleDetailsPane: () => flipShell((shell) => void (shell.detailsPaneOpen = !shell.detailsPaneOpen)),
  openSettings: () => ui().openSettings(),
  back: withTab((tabId) => void browser().reverseNavigate(tabId, "back")),
  forward: withTab((tabId) => void browser().reverseNavigate(tabId, "forward")),
  up: withTab((tabId) => void browser().goUp(tabId)),
  escape: () => {
    if (flagOn("dragging")) runRegistered("cancelDrag")();
    withTab((tabId) => {
      if (browser().tab(tabId)?.selection.length) browser().clearSelection(tabId);
    })();
  },
};

/** An installed feature's key, once the window's own keys and the focused element have passed on it. */
function featureKey(event: KeyboardEvent, state: KeyState): boolean {
  const { tab } = state;
  if (!tab || !state.browserShown || state.typingTarget || state.modalFocus || state.consumed) return false;
  const action = featureActionForKeys(comboFromEvent(event), tab);
  if (!action) return false;
  Promise.resolve(tab).then(action.run).catch(reportActionFailure);
  return true;
}

function listener(stage: KeyStage) {
  return (event: KeyboardEvent) => {
    if (event.isComposing || flagOn("recordingKeys")) return;
    const state = keyState(event);
    if (!windowKeyStep(event, stage, state, effects) && !(stage === "after-target" && featureKey(event, state))) return;
    event.preventDefault();
    event.stopPropagation();
  };
}

/** The preset's action for a key in a folder view; exported for the views' own keys. */
export function viewPresetAction(event: Parameters<typeof presetAction>[1]) {
  return presetAction(presetOf(useSettingsStore.getState().settings?.general?.keyboardPreset), event);
}

export function useWindowKeys(): void {
  useEffect(() => {
    const before = listener("before-target");
    const after = listener("after-target");
    window.addEventListener("keydown", before, true);
    window.addEventListener("keydown", after);
    return () => {
      window.removeEventListener("keydown", before, true);
      window.removeEventListener("keydown", after);
    };
  }, []);
}
