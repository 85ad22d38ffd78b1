// Keys every folder view shares: its own movement keys first (Shift extends, Ctrl moves the
// focus only), then Ctrl+Space, open, Escape, Delete (to the Trash; with Shift, permanently),
// select all, copy paths and type-ahead.

import { useCallback, useEffect, useRef, useState, type KeyboardEvent } from "react";
import { EMPTY_TYPE_AHEAD, TYPE_AHEAD_RESET_MS, typeAhead } from "../browser/typeAhead";
import { useOperationsStore } from "../operations/operationsStore";
import { useBrowserStore } from "../stores/browserStore";

export interface FolderKeyOptions {
  /** The id a movement key leads to from the active item, undefined for keys that are not movement. */
  movementTarget: (key: string, activeIndex: number, ids: string[]) => string | null | undefined;
  /** Display labels of the visible entries, in display order. */
  labels: () => string[];
  ids: () => string[];
}

// Views whose entries are files on disk by their paths; a tag view's items go to the Trash only.
const PERMANENT_DELETE_VIEWS = new Set(["local", "search", "smart-folder", "gallery"]);
const deletableIn = (provider: string, permanently: boolean) =>
  PERMANENT_DELETE_VIEWS.has(provider) || (!permanently && provider === "tag");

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
      const ids = options.ids();
      const target = event.altKey ? undefined : options.movementTarget(event.key, tab.activeId === null ? -1 : ids.indexOf(tab.activeId), ids);
      if (target !== undefined) {
        event.preventDefault();
        event.stopPropagation();
        if (target !== null) store.moveActiveTo(tabId, target, event.shiftKey, ctrl && !event.shiftKey);
        return;
      }
      const consume = () => {
        event.preventDefault();
        event.stopPropagation();
      };
      if (ctrl && event.key === " " && !event.altKey && !event.shiftKey) {
        const id = tab.activeId ?? tab.selection[tab.selection.length - 1];
        if (id) store.toggleSelect(tabId, id);
        consume();
      } else if (event.key === "Enter" && !ctrl && !event.altKey) {
        void store.openSelected(tabId);
        consume();
      } else if (event.key === "Escape" && tab.selection.length) {
        store.clearSelection(tabId);
        consume();
      } else if (event.key === "Delete" && !ctrl && !event.altKey && tab.selection.length && deletableIn(tab.location.provider, event.shiftKey)) {
        const operations = useOperationsStore.getState();
        if (event.shiftKey) operations.requestPermanentDelete(tab.selection);
        else operations.requestMoveToTrash(tab.selection);
        consume();
      } else if (ctrl && !event.shiftKey && event.key.toLowerCase() === "a") {
        store.selectAll(tabId);
        consume();
      } else if (ctrl && event.shiftKey && event.key.toLowerCase() === "c") {
        void store.copyPaths(tabId);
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
