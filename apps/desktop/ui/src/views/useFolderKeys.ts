// Keys every folder view shares: the preset's item keys (open, rename, Quick Look, properties),
// its own movement keys (Shift extends, Ctrl moves the focus only), Ctrl+Space and type-ahead.
// Every other key goes on to the window's key handler.

import { useCallback, useEffect, useRef, useState, type KeyboardEvent } from "react";
import { EMPTY_TYPE_AHEAD, TYPE_AHEAD_RESET_MS, typeAhead } from "../model/typeAhead";
import { runAction, type ActionId } from "../actions/registry";
import { chosenIds, viewPresetAction } from "../features/keyboard";
import { openMenuFromKeyboard } from "../features/menus";
import { useBrowserStore } from "../stores/browserStore";

interface FolderKeyOptions {
  /** The id a movement key leads to from the active item, undefined for keys that are not movement. */
  movementTarget: (key: string, activeIndex: number, ids: string[]) => string | null | undefined;
  /** Display labels of the visible entries, in display order. */
  labels: () => string[];
  ids: () => string[];
}

const ITEM_ACTIONS: Partial<Record<string, ActionId>> = { rename: "rename", quickLook: "quickLook", properties: "properties" };

function isComposing(event: KeyboardEvent): boolean {
  return event.nativeEvent.isComposing || event.key === "Process" || event.keyCode === 229;
}

export function useFolderKeys(tabId: string, options: FolderKeyOptions) {
  const [typed, setTyped] = useState("");
  const typeState = useRef(EMPTY_TYPE_AHEAD);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);

  const onKeyDown = useCallback(
    (event: KeyboardEvent) => {
      if (isComposing(event)) return;
      const store = useBrowserStore.getState();
      const tab = store.tab(tabId);
      if (!tab) return;
      const ctrl = event.ctrlKey || event.metaKey;
      const consume = () => {
        event.preventDefault();
        event.stopPropagation();
      };
      // The preset decides these before the movement keys: in macos-style Ctrl+Down opens and Ctrl+Up goes up.
      const preset = viewPresetAction(event);
      const typingAhead = event.key === " " && typeState.current.text !== "";
      if (preset === "open") {
        void store.openSelected(tabId);
        return consume();
      }
      if (preset === "contextMenu") {
        // Consumed here so that the browser's own menu event (which targets the view) does not open the background menu.
        openMenuFromKeyboard(event.currentTarget as HTMLElement, tab.activeId ?? tab.selection[0] ?? null);
        return consume();
      }
      if (preset === "up" && tab.location.provider === "local") {
        void store.goUp(tabId);
        return consume();
      }
      const registered = preset ? ITEM_ACTIONS[preset] : undefined;
      if (registered && !typingAhead && runAction(registered, { tabId, paths: chosenIds(tab) })) return consume();
      const ids = options.ids();
      const target = event.altKey ? undefined : options.movementTarget(event.key, tab.activeId === null ? -1 : ids.indexOf(tab.activeId), ids);
      if (target !== undefined) {
        event.preventDefault();
        event.stopPropagation();
        if (target !== null) store.moveActiveTo(tabId, target, event.shiftKey, ctrl && !event.shiftKey);
        return;
      }
      if (ctrl && event.key === " " && !event.altKey && !event.shiftKey) {
        const id = tab.activeId ?? tab.selection[tab.selection.length - 1];
        if (id) store.toggleSelect(tabId, id);
        consume();
      } else if (event.key.length === 1 && !ctrl && !event.altKey) {
        const { state, index } = typeAhead(typeState.current, event.key, options.labels());
        typeState.current = state;
        setTyped(state.text);
        clearTimeout(timer.current);
        timer.current = setTimeout(() => {
          typeState.current = EMPTY_TYPE_AHEAD;
          setTyped("");
        }, TYPE_AHEAD_RESET_MS);
        if (index >= 0) {
          store.moveActiveTo(tabId, options.ids()[index], false);
          consume();
        }
      }
    },
    [tabId, options],
  );

  return { onKeyDown, typed };
}
