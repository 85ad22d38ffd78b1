// Actions whose work belongs to other parts of the window (renaming, the clipboard, undo,
// Quick Look, split panes, dialogs of the tools): each part registers its handler here when it
// mounts, and the keys, the palette and the menus run an action only while it is registered,
// hiding or disabling it otherwise.

import { useCallback, useSyncExternalStore } from "react";
import { create } from "zustand";
import { normalizeError } from "../ipc/errors";
import { useNotificationStore } from "../stores/notificationStore";

export type ActionId =
  | "rename"
  | "newFolder"
  | "newFolderWithItems"
  | "newTextDocument"
  | "duplicate"
  | "copy"
  | "cut"
  | "paste"
  | "pasteMove"
  | "pasteShortcut"
  | "makeAlias"
  | "showOriginal"
  | "moveToTrash"
  | "permanentDelete"
  | "undoOperation"
  | "redo"
  | "undoTagChange"
  | "undoRotation"
  | "undoQuickAction"
  | "undoPowerAction"
  | "quickLook"
  | "quickLookFullscreen"
  | "properties"
  | "splitPane"
  | "toggleSplitOrientation"
  | "toggleLinkedNavigation"
  | "copyToOtherPane"
  | "moveToOtherPane"
  | "imageTool"
  | "pdfTool"
  | "mediaTool"
  | "quickConvert"
  | "quickPdf"
  | "help"
  | "newWindow"
  | "closeWindow"
  | "focusSearch"
  | "refreshOverview"
  | "openWorkspace"
  | "cancelDrag"
  | "sendNearby";

/**
 * What an action acts on: the tab, the chosen items (paths), for paste the folder, and for
 * actions on a named record (a workspace, a Help tab) its id.
 */
export interface ActionTarget {
  tabId: string;
  paths: string[];
  folder?: string;
  recordId?: string;
}

interface RegisteredAction {
  run: (target: ActionTarget) => unknown;
  /** Whether the action has something to do now (e.g. an undoable step); true when absent. */
  ready?: () => boolean;
}

/** Facts other parts report: a rename is open, Quick Look is open, files are on the clipboard. */
type StateFlag = "inRename" | "quickLookOpen" | "clipboardHasFiles" | "dragging" | "recordingKeys";

type Unsubscribe = () => void;

interface RegisteredFlag {
  read: () => boolean;
  /** Calls the listener whenever the flag may have changed, so that what shows it can follow. */
  subscribe?: (listener: () => void) => Unsubscribe;
}

interface RegistryState {
  actions: Partial<Record<ActionId, RegisteredAction>>;
  flags: Partial<Record<StateFlag, RegisteredFlag>>;
}

export const useActionRegistry = create<RegistryState>(() => ({ actions: {}, flags: {} }));

/** Registers `action` under `id`; the returned function takes it away again. */
export function registerAction(id: ActionId, action: RegisteredAction): () => void {
  useActionRegistry.setState((state) => ({ actions: { ...state.actions, [id]: action } }));
  return () =>
    useActionRegistry.setState((state) => {
      if (state.actions[id] !== action) return state;
      const actions = { ...state.actions };
      delete actions[id];
      return { actions };
    });
}

export function registerFlag(flag: StateFlag, read: () => boolean, subscribe?: RegisteredFlag["subscribe"]): () => void {
  const entry: RegisteredFlag = { read, subscribe };
  useActionRegistry.setState((state) => ({ flags: { ...state.flags, [flag]: entry } }));
  return () =>
    useActionRegistry.setState((state) => {
      if (state.flags[flag] !== entry) return state;
      const flags = { ...state.flags };
      delete flags[flag];
      return { flags };
    });
}

export const registeredAction = (id: ActionId): RegisteredAction | undefined => useActionRegistry.getState().actions[id];
export const hasAction = (id: ActionId): boolean => registeredAction(id) !== undefined;
export const flagOn = (flag: StateFlag): boolean => useActionRegistry.getState().flags[flag]?.read() ?? false;

const NO_SUBSCRIPTION: Unsubscribe = () => undefined;

/** The flag as a render value: re-renders when it is registered, taken away or changes. */
export function useFlag(flag: StateFlag): boolean {
  const entry = useActionRegistry((state) => state.flags[flag]);
  const subscribe = useCallback((listener: () => void) => entry?.subscribe?.(listener) ?? NO_SUBSCRIPTION, [entry]);
  return useSyncExternalStore(subscribe, () => entry?.read() ?? false);
}

/** Reports a failed action as an error notice; actions report their own expected failures. */
export function reportActionFailure(error: unknown): void {
  useNotificationStore.getState().pushError(normalizeError(error));
}

/** Runs a registered action; false when nothing is registered under `id`. */
export function runAction(id: ActionId, target: ActionTarget): boolean {
  const action = registeredAction(id);
  if (!action) return false;
  Promise.resolve()
    .then(() => action.run(target))
    .catch(reportActionFailure);
  return true;
}
