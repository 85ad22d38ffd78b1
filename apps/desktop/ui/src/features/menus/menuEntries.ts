// The entries of the item menu and the background menu, in order, with the availability rules
// deciding what is enabled or left out. Entries whose work belongs to a part of the window that
// is not there are left out; the shell-verb block keeps its place at the end.

import type { ListingEntry } from "../../model/entry";
import { translate } from "../../i18n/translate";
import { builtinAction } from "../../actions/builtins";
import type { ActionId } from "../../actions/registry";
import { defaultCombo, NO_COMBO, type KeyboardAction } from "../../model/keybindings";
import { availability, READ_ONLY_REASON, type AvailabilityContext } from "./availability";
import { FOLDER_PATH_FORMATS, formatPaths, type PathDialect, type PathFormat } from "./pathFormats";
import { showsDiskFiles } from "../../model/locations";
import { quickActionsSubmenu } from "./quickActionsMenu";
import type { CompressScanAnswer } from "../archive";
import {
  archiveBackgroundEntries,
  archiveItemEntries,
  compressSubmenu,
  type ArchiveSource,
  type CompressMode,
  type CompressTarget,
  type ExtractMode,
} from "./archiveMenu";

export type MenuEntry =
  | { type: "item"; id: string; label: string; shortcut?: string; enabled: boolean; reason?: string; danger?: boolean; testId?: string; run: () => void }
  | { type: "separator" }
  | { type: "heading"; label: string }
  | { type: "submenu"; id: string; label: string; enabled: boolean; entries: MenuEntry[] }
  | { type: "shellVerbs" }
  | { type: "customActions" }
  | { type: "cloudActions" }
  | { type: "tags"; enabled: boolean; reason?: string }
  | { type: "share"; cloud: boolean }
  | { type: "openWith"; path: string }
  | { type: "openIn"; terminalPath: string; editorPaths: string[] };

/** What the entries do; the window wires the stores and the registry, tests record the calls. */
export interface MenuRunner {
  registered: (id: ActionId, paths: string[], folder?: string) => void;
  open: (entry: ListingEntry) => void;
  openInNewTab: (entry: ListingEntry) => void;
  openInNewWindow: (entry: ListingEntry) => void;
  showInFolder: (entry: ListingEntry) => void;
  copyText: (text: string) => void;
  copyPaths: (paths: string[]) => void;
  copyFolderStructure: (path: string) => void;
  toggleFavorite: (entry: ListingEntry) => void;
  refresh: () => void;
  selectAll: () => void;
  invertSelection: () => void;
  selectNone: () => void;
  rotate: (path: string, direction: "left" | "right", mode: "overwrite" | "copy") => void;
  /** Opens the path's folder with the path selected. */
  revealPath: (path: string) => void;
  extract: (mode: ExtractMode, source: ArchiveSource) => void;
  compress: (mode: CompressMode, target: CompressTarget) => void;
  /** A new item from the template of that id in the tab's folder. */
  createFromTemplate: (templateId: string) => void;
  /** The new-shortcut dialog for the tab's folder. */
  newShortcut: () => void;
}

/** A template the New submenu offers. */
export interface MenuTemplate {
  id: string;
  label: string;
}

/** An installed feature's action offered in this menu, bound to the tab. */
export interface MenuFeatureAction {
  id: string;
  /** Message key of the label. */
  label: string;
  /** Its place: below 100 among the tools after Duplicate, else after the window's own entries. */
  order: number;
  enabled: boolean;
  shortcut?: string;
  run: () => void;
}

export interface MenuFacts {
  context: AvailabilityContext;
  /** The entries the menu acts on; empty for the background. */
  targets: ListingEntry[];
  clicked: ListingEntry | null;
  /** The tab's entries: the background menu compresses those that are not hidden. */
  listed: readonly ListingEntry[];
  /** The New submenu's templates, read again as the menu opens; empty until they arrive. */
  templates: readonly MenuTemplate[];
  /** The scan of the compress sources; absent while it runs. */
  compressScan?: CompressScanAnswer;
  /** The tab's folder path ("" when it has none). */
  folder: string;
  dialect: PathDialect;
  preset: string;
  has: (id: ActionId) => boolean;
  shellVerbs: boolean;
  /** The item under the pointer is a cloud item or lies in a cloud root: the provider's actions follow Properties. */
  cloud?: boolean;
  /** The installed features' actions for this menu, in their order; they follow the window's own. */
  features: readonly MenuFeatureAction[];
  run: MenuRunner;
}

const FOUND_ELSEWHERE = new Set(["search", "smart-folder", "gallery"]);
const LINK_EXTENSIONS = /\.(lnk|desktop|url)$/i;
const ITEM_PATH_FORMATS: (PathFormat | null)[] = ["absolute", "relative", "parent", null, "quoted", "unix", "quotedUnix", "fileUrl", null, "markdown"];
const FORMAT_KEYS: Record<PathFormat, string> = {
  absolute: "developer.copyAbsolutePath",
  relative: "developer.copyRelativePath",
  parent: "developer.copyParentFolderPath",
  quoted: "developer.copyQuotedPath",
  unix: "developer.copyUnixPath",
  quotedUnix: "developer.copyQuotedUnixPath",
  fileUrl: "developer.copyFileUrl",
  markdown: "developer.copyMarkdownLink",
};

const SEPARATOR: MenuEntry = { type: "separator" };

const TOOLS_GROUP_END = 100;

const featureEntry = (action: MenuFeatureAction): MenuEntry => ({
  type: "item",
  id: action.id,
  label: translate(action.label),
  enabled: action.enabled,
  ...(action.shortcut ? { shortcut: action.shortcut } : {}),
  run: action.run,
});

/** The features' tools among the item menu's own. */
const featureTools = (facts: MenuFacts): MenuEntry[] => facts.features.filter((action) => action.order < TOOLS_GROUP_END).map(featureEntry);

/** The features' other entries, after the menu's own. */
function featureEntries(facts: MenuFacts): MenuEntry[] {
  const rest = facts.features.filter((action) => action.order >= TOOLS_GROUP_END || !facts.clicked);
  return rest.length ? [SEPARATOR, ...rest.map(featureEntry)] : [];
}

function isLink(entry: ListingEntry): boolean {
  return entry.kind === "alias" || entry.kind === "symlink" || entry.isSymlink || LINK_EXTENSIONS.test(entry.name);
}

/** Builds entries against one set of facts. */
function entryMaker(facts: MenuFacts) {
  const shortcut = (action: KeyboardAction | undefined) => {
    const combo = action ? defaultCombo(action, facts.preset) : NO_COMBO;
    return combo === NO_COMBO ? undefined : combo;
  };
  /** An entry under an availability rule; left out when the rule hides it. */
  const ruled = (id: string, key: string, run: () => void, keyAction?: KeyboardAction, extra: { danger?: boolean; shortcut?: string } = {}): MenuEntry[] => {
    const rule = availability(id, facts.context);
    if (!rule.visible) return [];
    const hint = extra.shortcut ?? shortcut(keyAction);
    return [
      {
        type: "item",
        id,
        label: translate(key),
        enabled: rule.enabled,
        ...(rule.reason && !rule.enabled ? { reason: translate(rule.reason) } : {}),
        ...(hint ? { shortcut: hint } : {}),
        ...(extra.danger ? { danger: true } : {}),
        run,
      },
    ];
  };
  /**
   * A ruled entry whose work is a registered action, labelled and keyed by the table of built-in
   * actions: left out while nothing is registered.
   */
  const registered = (id: ActionId, options: { folder?: string; danger?: boolean; shortcut?: string } = {}) => {
    const { label, keys } = builtinAction(id);
    if (!facts.has(id) || !label) return [];
    const targets = facts.targets.map((target) => target.id);
    return ruled(id, label, () => facts.run.registered(id, targets, options.folder), keys, options);
  };
  const plain = (id: string, key: string, enabled: boolean, run: () => void): MenuEntry => ({ type: "item", id, label: translate(key), enabled, run });
  return { ruled, registered, plain };
}

function pathFormatEntries(formats: readonly (PathFormat | null)[], targets: { path: string; name: string }[], facts: MenuFacts): MenuEntry[] {
  return formats.map((format) => {
    if (format === null) return SEPARATOR;
    const text = formatPaths(format, targets, facts.folder, facts.dialect);
    return {
      type: "item",
      id: `copyPathAs.${format}`,
      label: translate(FORMAT_KEYS[format]),
      enabled: text !== null,
      run: () => text !== null && facts.run.copyText(text),
    };
  });
}

/**
 * The New submenu: Folder and Text Document where they are there, the templates under their
 * heading, then "Shortcut / Alias"; every one needs a local folder.
 */
function newSubmenu(facts: MenuFacts): MenuEntry[] {
  const local = facts.context.provider === "local" && !facts.context.readOnly;
  const entries: MenuEntry[] = [];
  for (const id of ["newFolder", "newTextDocument"] as const) {
    const { label } = builtinAction(id);
    if (facts.has(id) && label)
      entries.push({ type: "item", id, label: translate(label), enabled: local, run: () => facts.run.registered(id, [], facts.folder) });
  }
  if (facts.templates.length > 0)
    entries.push(
      SEPARATOR,
      { type: "heading", label: translate("newMenu.templates") },
      ...facts.templates.map((template): MenuEntry => ({
        type: "item",
        id: `template:${template.id}`,
        label: template.label,
        enabled: local,
        run: () => facts.run.createFromTemplate(template.id),
      })),
    );
  entries.push(SEPARATOR, { type: "item", id: "newShortcut", label: translate("newMenu.shortcut"), enabled: local, run: facts.run.newShortcut });
  return [{ type: "submenu", id: "new", label: translate("menuExtra.new"), enabled: local, entries: tidy(entries) }];
}

/** The Tags submenu under the tag rule; tags belong to files on disk, which an archive's entries are not. */
function tagsSubmenu(context: AvailabilityContext): MenuEntry {
  const rule = context.provider === "archive" ? { enabled: false, reason: READ_ONLY_REASON } : availability("tag", context);
  return { type: "tags", enabled: rule.enabled, ...(rule.reason && !rule.enabled ? { reason: translate(rule.reason) } : {}) };
}

const openIn = (terminalPath: string, editorPaths: string[]): MenuEntry => ({ type: "openIn", terminalPath, editorPaths });

/** The structure is copied for exactly one folder of a listing tab. */
function folderStructureEntry({ targets, context, run }: MenuFacts): MenuEntry {
  const only = targets.length === 1 && targets[0].kind === "folder" ? targets[0] : null;
  const enabled = showsDiskFiles(context.provider) && only !== null;
  return {
    type: "item",
    id: "copyFolderStructure",
    label: translate("developer.copyFolderStructure"),
    enabled,
    ...(enabled ? {} : { reason: translate("developer.copyFolderStructureHint") }),
    run: () => enabled && run.copyFolderStructure(only.id),
  };
}

export function itemMenu(facts: MenuFacts): MenuEntry[] {
  const { ruled, registered, plain } = entryMaker(facts);
  const { clicked, targets, run, context } = facts;
  if (!clicked) return backgroundMenu(facts);
  const listing = showsDiskFiles(context.provider);
  const folder = clicked.kind === "folder";
  const paths = targets.map((target) => target.id);
  const pasteInto = folder ? clicked.id : facts.folder;
  const withTargets = targets.length > 0;
  return tidy([
    { type: "heading", label: clicked.name },
    ...ruled("open", "browser.menu.open", () => run.open(clicked), "open"),
    ...registered("quickLook"),
    ...(FOUND_ELSEWHERE.has(context.provider) ? [plain("showInFolder", "browser.menu.reveal", true, () => run.showInFolder(clicked))] : []),
    ...(isLink(clicked) ? registered("showOriginal") : []),
    ...archiveItemEntries(facts),
    ...(folder ? ruled("openInNewTab", "browser.menu.openInNewTab", () => run.openInNewTab(clicked)) : []),
    ...(folder ? ruled("openInNewWindow", "browser.menu.openInNewWindow", () => run.openInNewWindow(clicked)) : []),
    ...(clicked.kind === "file" ? [{ type: "openWith", path: clicked.id } as MenuEntry] : []),
    ...(listing ? [openIn(clicked.id, paths)] : []),
    ...(listing && withTargets ? [{ type: "share", cloud: facts.cloud === true } as MenuEntry] : []),
    SEPARATOR,
    ...(listing && withTargets ? registered("makeAlias") : []),
    ...registered("cut"),
    ...registered("copy"),
    ...registered("paste", { folder: pasteInto }),
    ...ruled("copyName", "browser.menu.copyName", () => run.copyText(targets.map((target) => target.name).join("\n"))),
    ...ruled("copyPath", "browser.menu.copyPath", () => run.copyPaths(paths), "copyPath"),
    {
      type: "submenu",
      id: "copyPathAs",
      label: translate("developer.copyPathAs"),
      enabled: listing && withTargets,
      entries: pathFormatEntries(
        ITEM_PATH_FORMATS,
        targets.map((target) => ({ path: target.id, name: target.name })),
        facts,
      ),
    },
    folderStructureEntry(facts),
    ...ruled(context.isFavorite ? "unpinFavorite" : "pinFavorite", context.isFavorite ? "browser.menu.unpinFavorite" : "browser.menu.pinFavorite", () =>
      run.toggleFavorite(clicked),
    ),
    SEPARATOR,
    ...registered("rename"),
    ...registered("duplicate"),
    ...(withTargets ? featureTools(facts) : []),
    ...quickActionsSubmenu(facts),
    ...(listing && withTargets ? [{ type: "customActions" } as MenuEntry] : []),
    ...registered("properties"),
    ...(facts.cloud ? [{ type: "cloudActions" } as MenuEntry] : []),
    tagsSubmenu(context),
    ...compressSubmenu(facts),
    ...registered("newFolderWithItems", { folder: facts.folder }),
    ...newSubmenu(facts),
    SEPARATOR,
    ...registered("moveToTrash"),
    ...registered("permanentDelete", { danger: true }),
    ...featureEntries(facts),
    ...(facts.shellVerbs ? [SEPARATOR, { type: "shellVerbs" } as MenuEntry] : []),
  ]);
}

export function backgroundMenu(facts: MenuFacts): MenuEntry[] {
  const { ruled, registered, plain } = entryMaker(facts);
  const { run, context } = facts;
  const local = context.provider === "local" && context.locationPath !== "";
  const folderTarget = { path: facts.folder, name: facts.folder };
  return tidy([
    { type: "heading", label: translate("browser.menu.folderBackground") },
    ...ruled("refresh", "browser.menu.refresh", run.refresh, undefined, { shortcut: "F5" }),
    ...(local ? [openIn(facts.folder, [facts.folder])] : []),
    SEPARATOR,
    ...(context.provider === "archive"
      ? archiveBackgroundEntries(facts)
      : [...newSubmenu(facts), ...(local ? registered("newFolderWithItems", { folder: facts.folder }) : []), ...compressSubmenu(facts)]),
    SEPARATOR,
    ...registered("paste", { folder: facts.folder }),
    ...registered("pasteShortcut", { folder: facts.folder, shortcut: "Ctrl+Shift+V" }),
    ...ruled("copyFolderPath", "browser.menu.copyFolderPath", () => run.copyText(facts.folder)),
    {
      type: "submenu",
      id: "copyFolderPathAs",
      label: translate("developer.copyFolderPathAs"),
      enabled: local,
      entries: pathFormatEntries(FOLDER_PATH_FORMATS, [folderTarget], facts),
    },
    ...(local ? [plain("copyFolderStructure", "developer.copyFolderStructure", true, () => run.copyFolderStructure(facts.folder))] : []),
    SEPARATOR,
    ...ruled("selectAll", "browser.menu.selectAll", run.selectAll, "selectAll"),
    ...ruled("invertSelection", "browser.menu.invertSelection", run.invertSelection, undefined, { shortcut: "Ctrl+Shift+I" }),
    ...ruled("selectNone", "browser.menu.selectNone", run.selectNone),
    SEPARATOR,
    ...(local ? registered("properties", { folder: facts.folder }) : []),
    ...featureEntries(facts),
    ...(facts.shellVerbs ? [SEPARATOR, { type: "shellVerbs" } as MenuEntry] : []),
  ]);
}

/** No separator first, last, after a heading or next to another. */
function tidy(entries: MenuEntry[]): MenuEntry[] {
  const out: MenuEntry[] = [];
  for (const entry of entries) {
    const previous = out[out.length - 1];
    if (entry.type === "separator" && (!previous || previous.type === "separator" || previous.type === "heading")) continue;
    out.push(entry);
  }
  while (out[out.length - 1]?.type === "separator") out.pop();
  return out;
}
