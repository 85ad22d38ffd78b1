// The shortcut list of the Help dialog: sections of rows, each with its label key, the windows
// preset's keys and, where they differ, the macos-style preset's; and the search over them.

import { translate } from "../../i18n/translate";

/** Stands for the global shortcut the back end reports. */
const GLOBAL_SHORTCUT = "{global}";

type Row = readonly [key: string, windows: string, mac?: string];

const ACTION = (id: string) => `phase14.keybindings.actions.${id}`;
const HELP = (name: string) => `help.shortcuts.${name}`;

const SHORTCUT_SECTIONS: readonly (readonly [section: string, rows: readonly Row[]])[] = [
  [
    "selection",
    [
      [HELP("selectAll"), "Ctrl+A"],
      [HELP("invertSelection"), "Ctrl+Shift+I"],
      [HELP("toggleFocused"), "Ctrl+Space / Ctrl+Click"],
      [HELP("extendSelection"), "Shift+Arrow / Shift+Click"],
      [HELP("moveFocus"), "Ctrl+Arrow"],
      [HELP("clearSelection"), "Esc"],
      [HELP("jumpToItem"), "Type a name"],
    ],
  ],
  [
    "navigation",
    [
      [HELP("openItem"), "Enter", "Ctrl+Down / Ctrl+O"],
      [HELP("rename"), "F2", "Enter (F2 also)"],
      [HELP("quickLook"), "Space"],
      [HELP("goBack"), "Alt+Left / Backspace", "Ctrl+["],
      [HELP("goForward"), "Alt+Right", "Ctrl+]"],
      [HELP("enclosingFolder"), "Alt+Up", "Ctrl+Up"],
      [HELP("editPath"), "Ctrl+L / Alt+D", "Ctrl+Shift+G"],
      [HELP("search"), "Ctrl+F / Ctrl+E", "Ctrl+F"],
      [HELP("refresh"), "F5 / Ctrl+R"],
      [HELP("cycleFocus"), "F6 / Shift+F6"],
      [HELP("showHidden"), "Ctrl+Shift+."],
    ],
  ],
  [
    "tabsPanes",
    [
      [HELP("newTab"), "Ctrl+T"],
      [HELP("newWindow"), "Ctrl+N"],
      [HELP("closeTab"), "Ctrl+W"],
      [HELP("closeWindow"), "Ctrl+Shift+W"],
      [HELP("reopenTab"), "Ctrl+Shift+T"],
      [HELP("nextTab"), "Ctrl+Tab / Ctrl+PageDown"],
      [HELP("toggleSidebar"), "Ctrl+B"],
      [ACTION("splitPane"), "Ctrl+Shift+D"],
      [HELP("copyToOtherPane"), "F5 (split view)"],
      [HELP("moveToOtherPane"), "F6 (split view)"],
      [HELP("switchPane"), "Ctrl+Shift+Left / Right"],
      [HELP("quickLookFullscreen"), "Alt+Shift+Space"],
    ],
  ],
  [
    "filesEditing",
    [
      [HELP("copy"), "Ctrl+C"],
      [HELP("cut"), "Ctrl+X"],
      [HELP("paste"), "Ctrl+V"],
      [HELP("moveHere"), "Ctrl+Alt+V"],
      [HELP("pasteShortcut"), "Ctrl+Shift+V"],
      [HELP("copyPath"), "Ctrl+Shift+C"],
      [HELP("duplicate"), "Ctrl+D"],
      [HELP("moveToTrash"), "Delete", "Ctrl+Delete"],
      [HELP("deletePermanently"), "Shift+Delete", "Ctrl+Alt+Delete"],
      [HELP("getInfo"), "Alt+Enter", "Ctrl+I"],
      [HELP("undo"), "Ctrl+Z"],
      [HELP("redo"), "Ctrl+Y", "Ctrl+Shift+Z"],
      [ACTION("batchRename"), "Ctrl+Shift+F2"],
      [ACTION("powerTools"), "Ctrl+Alt+T"],
      [ACTION("commandPalette"), "Ctrl+Shift+P / Ctrl+K"],
      [HELP("makeAlias"), "—", "Ctrl+L"],
      [HELP("showOriginal"), "—", "Ctrl+R"],
      [HELP("contextMenu"), "Shift+F10 / Menu key", "Shift+F10"],
    ],
  ],
  [
    "viewsZoom",
    [
      [HELP("iconsView"), "Ctrl+Shift+1…4", "Ctrl+1"],
      [HELP("listView"), "Ctrl+Shift+5", "—"],
      [HELP("detailsView"), "Ctrl+Shift+6", "Ctrl+2"],
      [HELP("tilesView"), "Ctrl+Shift+7", "—"],
      [HELP("contentView"), "Ctrl+Shift+8", "—"],
      [HELP("columnsView"), "Ctrl+Shift+9", "Ctrl+3"],
      [HELP("treeView"), "View menu"],
      [HELP("galleryView"), "Ctrl+Shift+0", "Ctrl+4"],
      [HELP("zoomIcons"), "Ctrl+= / - / 0"],
    ],
  ],
  [
    "interface",
    [
      [HELP("showHelp"), "F1"],
      [HELP("settings"), "Ctrl+,"],
      [HELP("togglePreview"), "Alt+P"],
      [HELP("toggleDetails"), "Alt+Shift+P"],
      [HELP("fullScreen"), "F11"],
      [HELP("globalShortcut"), GLOBAL_SHORTCUT],
    ],
  ],
];

interface ShortcutRow {
  label: string;
  windows: string;
  mac: string;
}

interface ShortcutSection {
  id: string;
  title: string;
  rows: ShortcutRow[];
}

/** The sections with the rows whose label or either column holds `query` (any case); empty sections dropped. */
export function shortcutSections(query: string, globalShortcut: string): ShortcutSection[] {
  const needle = query.trim().toLowerCase();
  const fill = (text: string) => (text === GLOBAL_SHORTCUT ? globalShortcut : text);
  return SHORTCUT_SECTIONS.flatMap(([id, rows]) => {
    const shown = rows
      .map(([key, windows, mac]) => ({ label: translate(key), windows: fill(windows), mac: fill(mac ?? windows) }))
      .filter((row) => !needle || [row.label, row.windows, row.mac].some((text) => text.toLowerCase().includes(needle)));
    return shown.length ? [{ id, title: translate(`help.shortcuts.sections.${id}`), rows: shown }] : [];
  });
}
