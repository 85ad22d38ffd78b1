// The window's own registered actions, each described once: the label the menus give it, the
// keyboard action whose key runs it (whose combination the menus and the bar show), and the
// toolbar item that offers it. The menus, the command bar and the keys read this table; the
// part of the window that carries an action registers its handler under the same id, and every
// place leaves the action out while nothing is registered.

import type { KeyboardAction } from "../model/keybindings";
import type { ToolbarItemId } from "../model/toolbarItems";
import type { ActionId } from "./registry";

interface BuiltinAction {
  /** Message key of the label in the menus. */
  label?: string;
  keys?: KeyboardAction;
  toolbar?: ToolbarItemId;
}

const BUILTIN_ACTIONS: Partial<Record<ActionId, BuiltinAction>> = {
  rename: { label: "browser.menu.rename", keys: "rename" },
  newFolder: { label: "newMenu.folder" },
  newTextDocument: { label: "newMenu.textDocument" },
  newFolderWithItems: { label: "menuExtra.newFolderWithItems" },
  duplicate: { label: "menuExtra.duplicate", keys: "duplicate" },
  copy: { label: "browser.menu.copy", keys: "copy" },
  cut: { label: "browser.menu.cut", keys: "cut" },
  paste: { label: "browser.menu.paste", keys: "paste" },
  pasteMove: { keys: "pasteMove" },
  pasteShortcut: { label: "browser.menu.pasteShortcut", keys: "pasteShortcut" },
  makeAlias: { label: "browser.menu.makeAlias", keys: "makeAlias" },
  showOriginal: { label: "browser.menu.showOriginal", keys: "showOriginal" },
  moveToTrash: { label: "browser.menu.moveToTrash", keys: "delete" },
  permanentDelete: { label: "browser.menu.deletePermanently", keys: "permanentDelete" },
  redo: { keys: "redo" },
  quickLook: { label: "menuExtra.quickLook", keys: "quickLook", toolbar: "quickLook" },
  properties: { label: "browser.menu.properties", keys: "properties" },
  splitPane: { keys: "splitPane" },
  toggleSplitOrientation: { keys: "toggleSplitOrientation" },
  toggleLinkedNavigation: { keys: "toggleLinkedNavigation" },
  copyToOtherPane: { keys: "copyToOtherPane" },
  moveToOtherPane: { keys: "moveToOtherPane" },
};

const entries = Object.entries(BUILTIN_ACTIONS) as [ActionId, BuiltinAction][];

/** What the table says of an action; empty for one it does not describe. */
export const builtinAction = (id: ActionId): BuiltinAction => BUILTIN_ACTIONS[id] ?? {};

/** The registered action a keyboard action runs, if another part of the window carries it. */
export const actionOfKeys = (keys: KeyboardAction): ActionId | undefined => entries.find(([, action]) => action.keys === keys)?.[0];

/** The registered action a toolbar item runs, if any; the bar carries the other items itself. */
export const actionOfToolbarItem = (item: ToolbarItemId): ActionId | undefined => entries.find(([, action]) => action.toolbar === item)?.[0];
