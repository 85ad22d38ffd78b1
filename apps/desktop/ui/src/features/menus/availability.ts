// Which actions a context menu or the command bar offers for a place and a selection: enabled,
// visible, and the reason shown on a disabled entry.

import type { BrowserTab } from "../../model/tab";
import { showsDiskFiles } from "../../model/locations";

export interface AvailabilityContext {
  hasSelection: boolean;
  selectionCount: number;
  /** The kind of the clicked item ("folder", "file", "archive", …), null for the background. */
  contextTargetKind: string | null;
  provider: string;
  /** The clicked item is read-only, or the provider is not one that lists writable folders. */
  readOnly: boolean;
  clipboardHasFiles: boolean;
  isFavorite: boolean;
  viewMode: string;
  locationPath: string;
  historyIndex: number;
  historyLength: number;
  quickLookEnabled: boolean;
  inRename?: boolean;
  canUndo?: boolean;
  canRedo?: boolean;
  trashCount?: number;
}

interface Availability {
  enabled: boolean;
  visible: boolean;
  reason?: string;
}

export const READ_ONLY_REASON = "browser.reason.readOnlyProvider";
const QUICK_LOOK_OFF_REASON = "preview.quickLook.disabledReason";

const NO_INFO = new Set(["trash", "home", "recents"]);
const WHILE_RENAMING = new Set(["goBack", "goForward", "goUp", "refresh", "editPath"]);

/** Whether an item's own read-only flag or its place makes a context read-only. */
export function isReadOnlyContext(provider: string, itemReadOnly: boolean): boolean {
  return itemReadOnly || !showsDiskFiles(provider);
}

/** What the command bar knows besides the tab: the clipboard, a rename, Quick Look, the undo history. */
export interface BarState {
  clipboardHasFiles: boolean;
  inRename: boolean;
  quickLookEnabled: boolean;
  canUndo: boolean;
  canRedo: boolean;
}

/** The command bar's context: the active tab with its selection and no clicked item. */
export function barContext(tab: BrowserTab, state: BarState): AvailabilityContext {
  const provider = tab.location.provider;
  return {
    hasSelection: tab.selection.length > 0,
    selectionCount: tab.selection.length,
    contextTargetKind: null,
    provider,
    readOnly: isReadOnlyContext(provider, false),
    isFavorite: false,
    viewMode: tab.viewMode,
    locationPath: tab.location.path,
    historyIndex: tab.historyIndex,
    historyLength: tab.history.length,
    trashCount: provider === "trash" ? tab.entries.length : 0,
    ...state,
  };
}

const shown = (enabled: boolean): Availability => ({ enabled, visible: true });
/** Disabled for the place's sake carries the read-only reason; disabled for the selection's sake none. */
const writable = (placeAllows: boolean, selectionAllows: boolean): Availability =>
  !placeAllows ? { enabled: false, visible: true, reason: READ_ONLY_REASON } : shown(selectionAllows);
const onlyWhen = (visible: boolean, enabled: boolean): Availability => (visible ? shown(enabled) : { enabled: false, visible: false });

export function availability(action: string, context: AvailabilityContext): Availability {
  const { provider, selectionCount: count, hasSelection, readOnly } = context;
  if (context.inRename && !WHILE_RENAMING.has(action)) return shown(false);
  const listing = showsDiskFiles(provider);
  const writableFolder = provider === "local" && !readOnly;
  const writableListing = listing && !readOnly;
  const localWithPath = provider === "local" && context.locationPath !== "";
  const clickedFile = context.contextTargetKind !== null && context.contextTargetKind !== "folder";

  switch (action) {
    case "open":
    case "openInNewTab":
    case "openInNewWindow":
      return shown(hasSelection);
    case "rename":
      return writable(writableFolder, count === 1);
    case "properties":
      return writable(!NO_INFO.has(provider), hasSelection || localWithPath);
    case "newFolder":
      return writable(writableFolder, true);
    case "newFolderWithItems":
    case "duplicate":
    case "makeAlias":
      return writable(writableFolder, count >= 1);
    case "showOriginal":
      return onlyWhen(listing || provider === "archive", count === 1 && clickedFile);
    case "compress":
      return writable(listing && provider !== "archive", count >= 1);
    case "extract":
      return onlyWhen(provider === "archive" || context.contextTargetKind === "archive", true);
    case "tag":
      return writable(!NO_INFO.has(provider), count >= 1);
    case "batchRename":
      return shown(hasSelection);
    case "moveToTrash":
    case "permanentDelete":
      return writable(writableListing, hasSelection);
    case "restoreFromTrash":
    case "deleteFromTrash":
      return onlyWhen(provider === "trash", hasSelection);
    case "emptyTrash":
      return onlyWhen(provider === "trash", (context.trashCount ?? 0) > 0);
    case "undo":
      return shown(context.canUndo === true);
    case "redo":
      return shown(context.canRedo === true);
    case "cut":
      return writable(writableListing, count >= 1);
    case "copy":
      return shown(count >= 1 && (writableListing || provider === "archive"));
    case "paste":
    case "pasteShortcut":
      return writable(writableFolder, context.clipboardHasFiles);
    case "copyPath":
      return shown(hasSelection || context.locationPath !== "");
    case "copyName":
      return writable(listing, count >= 1);
    case "copyFolderPath":
      return shown(localWithPath);
    case "selectAll":
      return shown(listing || provider === "home" || provider === "recents");
    case "selectNone":
      return shown(hasSelection);
    case "invertSelection":
      return shown(listing);
    case "refresh":
      return shown(context.locationPath !== "" || provider !== "home");
    case "quickLook":
      if (!context.quickLookEnabled) return { enabled: false, visible: true, reason: QUICK_LOOK_OFF_REASON };
      return shown(count >= 1 && provider !== "trash");
    case "rotateLeft":
    case "rotateRight":
    case "saveRotatedCopy":
      return writable(!NO_INFO.has(provider), !readOnly && count === 1 && clickedFile);
    case "pinFavorite":
      return onlyWhen(!context.isFavorite, hasSelection && context.contextTargetKind !== null);
    case "unpinFavorite":
      return onlyWhen(context.isFavorite, hasSelection);
    case "goBack":
      return shown(context.historyIndex > 0);
    case "goForward":
      return shown(context.historyIndex < context.historyLength - 1);
    case "goUp":
    case "editPath":
      return shown(provider === "local" || provider === "archive");
    default:
      return shown(true);
  }
}
