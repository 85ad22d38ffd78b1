// The palette's command list: the built-in commands, the Settings sections, recent folders,
// bookmarks and workspaces, and a go-to entry for text that looks like a path. Commands whose
// part of the window is not there are left out.

import { localLocation, type Location } from "../../model/locations";
import { translate } from "../../i18n/translate";
import { translateCount } from "../../i18n/format";
import type { BookmarkDefinition, WorkspaceDefinition } from "../../ipc/generated/records";
import type { RecentItem } from "../../ipc/types";
import type { ActionId } from "../../actions/registry";
import { SETTINGS_PAGES } from "../settings";
import { PALETTE_LIMIT, rankCommands } from "./score";

export interface PaletteCommand {
  id: string;
  title: string;
  subtitle?: string;
  category: string;
  shortcut?: string;
  keywords?: string[];
  run: () => unknown;
}

/** What running a command does; the window wires the stores, tests record the calls. */
export interface PaletteRunner {
  registered: (id: ActionId, recordId?: string) => void;
  newTab: () => void;
  goTo: (location: Location, recordRecent: boolean) => void;
  openSettings: (section: string) => void;
  toggleHidden: () => void;
  togglePinTab: () => void;
  addBookmark: () => void;
  saveWorkspace: () => void;
  resolveAndGo: (query: string) => Promise<unknown>;
}

export interface PaletteContext {
  windowsPlatform: boolean;
  splitEnabled: boolean;
  linkedNavigation: boolean;
  /** Whether the active tab is pinned; null without an active tab. */
  activeTabPinned: boolean | null;
  available: (id: ActionId) => boolean;
  recents: readonly RecentItem[];
  bookmarks: readonly BookmarkDefinition[];
  workspaces: readonly WorkspaceDefinition[];
  /** The installed features' commands that can run now. */
  featureCommands: readonly Pick<PaletteCommand, "id" | "title" | "shortcut" | "keywords" | "run">[];
  /** The smart folders' rows. */
  smartFolderEntries?: readonly PaletteCommand[];
  /** The custom and built-in actions for the selection or the active item. */
  actionEntries?: readonly Omit<PaletteCommand, "category">[];
  run: PaletteRunner;
}

const RECENT_FOLDERS = 15;
const hub = (provider: Location["provider"], key: string): Location => ({ provider, path: "", display: translate(key) });

interface BuiltIn {
  id: string;
  title: string;
  shortcut?: string;
  keywords: string[];
  subtitle?: string;
  /** The registered action the command runs; the command is left out while it is absent. */
  needs?: ActionId;
  run?: () => unknown;
}

function builtIns(context: PaletteContext): (Omit<BuiltIn, "run"> & { run: () => unknown })[] {
  const { run } = context;
  const registered = (id: ActionId) => () => run.registered(id);
  const rows: BuiltIn[] = [
    { id: "tab.new", title: translate("tabs.newTab"), shortcut: "Ctrl+T", keywords: ["create tab", "open tab"], run: run.newTab },
    { id: "tab.newWindow", title: translate("tabs.newWindow"), shortcut: "Ctrl+N", keywords: ["window", "new"], needs: "newWindow" },
    {
      id: "pane.split",
      title: translate(context.splitEnabled ? "phase14.panes.closeSplit" : "phase14.panes.toggle"),
      shortcut: "Ctrl+Shift+D",
      keywords: ["dual pane", "split view"],
      needs: "splitPane",
    },
    { id: "pane.orientation", title: translate("phase14.panes.toggleOrientation"), keywords: ["split horizontal vertical"], needs: "toggleSplitOrientation" },
    {
      id: "pane.link",
      title: translate(context.linkedNavigation ? "phase14.panes.unlinkNavigation" : "phase14.panes.linkNavigation"),
      keywords: ["linked navigation", "sync panes"],
      needs: "toggleLinkedNavigation",
    },
    { id: "tool.image", title: translate("phase14.advanced.imageTitle"), keywords: ["resize", "crop", "rotate", "markup", "annotate"], needs: "imageTool" },
    { id: "tool.pdf", title: translate("phase14.advanced.pdfTitle"), keywords: ["merge", "split", "extract", "watermark", "pages"], needs: "pdfTool" },
    { id: "tool.media", title: translate("phase14.advanced.mediaTitle"), keywords: ["trim", "convert", "audio", "video", "wav"], needs: "mediaTool" },
    { id: "bookmark.add", title: translate("phase14.bookmarks.addCurrent"), keywords: ["bookmark", "reading list", "favorite"], run: run.addBookmark },
    { id: "workspace.save", title: translate("phase14.workspaces.saveCurrent"), keywords: ["workspace", "tab group", "save tabs"], run: run.saveWorkspace },
    { id: "nav.home", title: translate("sidebar.home"), keywords: ["home"], run: () => run.goTo(hub("home", "sidebar.home"), true) },
    { id: "nav.recents", title: translate("sidebar.recents"), keywords: [], run: () => run.goTo(hub("recents", "sidebar.recents"), true) },
    { id: "nav.gallery", title: translate("sidebar.gallery"), keywords: ["photos", "timeline"], run: () => run.goTo(hub("gallery", "sidebar.gallery"), true) },
    { id: "nav.trash", title: translate("sidebar.trash"), keywords: [], run: () => run.goTo(hub("trash", "sidebar.trash"), true) },
    {
      id: "nav.computer",
      title: translate(context.windowsPlatform ? "computer.thisPc" : "computer.computer"),
      keywords: ["drives", "this pc"],
      run: () => run.goTo(hub("computer", context.windowsPlatform ? "computer.thisPc" : "computer.computer"), true),
    },
    {
      id: "view.toggleHidden",
      title: translate("phase14.keybindings.actions.toggleHidden"),
      shortcut: "Ctrl+Shift+.",
      keywords: ["dotfiles", "hidden"],
      run: run.toggleHidden,
    },
  ];
  if (context.activeTabPinned !== null) {
    rows.push({
      id: "view.pinTab",
      title: translate(context.activeTabPinned ? "phase14.tabs.unpin" : "phase14.tabs.pin"),
      keywords: ["pin tab"],
      run: run.togglePinTab,
    });
  }
  const offered = (row: BuiltIn) => !row.needs || context.available(row.needs);
  return rows.filter(offered).map((row) => ({ ...row, run: row.run ?? registered(row.needs as ActionId) }));
}

export function buildCommands(context: PaletteContext): PaletteCommand[] {
  const category = (key: string) => translate(`palette.categories.${key}`);
  const commands: PaletteCommand[] = builtIns(context).map(({ needs, ...row }) => ({ ...row, category: category("commands") }));
  for (const command of context.featureCommands) commands.push({ ...command, category: category("commands") });
  for (const entry of context.actionEntries ?? []) commands.push({ ...entry, category: translate("actions.paletteCategory") });
  commands.push(...(context.smartFolderEntries ?? []));
  for (const { id } of SETTINGS_PAGES) {
    commands.push({
      id: `settings.${id}`,
      title: translate(`settings.pages.${id}`),
      category: category("settings"),
      keywords: ["settings", "preferences", id],
      run: () => context.run.openSettings(id),
    });
  }
  for (const recent of context.recents.filter((item) => item.kind === "folder").slice(0, RECENT_FOLDERS)) {
    commands.push({
      id: `recent:${recent.path}`,
      title: recent.name,
      subtitle: recent.path,
      category: category("folders"),
      keywords: ["recent", "folder"],
      run: () => context.run.goTo(localLocation(recent.path), true),
    });
  }
  for (const mark of context.bookmarks) {
    commands.push({
      id: `bookmark:${mark.id}`,
      title: mark.name,
      subtitle: mark.location.path || mark.location.display,
      category: category("bookmarks"),
      keywords: ["bookmark", "reading list"],
      run: () => context.run.goTo(mark.location as Location, false),
    });
  }
  if (context.available("openWorkspace")) {
    for (const workspace of context.workspaces) {
      commands.push({
        id: `workspace:${workspace.id}`,
        title: workspace.name,
        subtitle: translateCount("phase14.workspaces.tabCount", workspace.tabs.length),
        category: category("workspaces"),
        keywords: ["workspace", "tab group"],
        run: () => context.run.registered("openWorkspace", workspace.id),
      });
    }
  }
  return commands;
}

const PATH_START = /^(~|shell:|%|\$|tervane:\/\/|[a-z]:)/i;

/** Text that names a place: a separator, a home, shell, variable or app prefix, a drive, or "home". */
export function looksLikePath(query: string): boolean {
  const text = query.trim();
  return /[\\/]/.test(text) || PATH_START.test(text) || text.toLowerCase() === "home";
}

function goToCommand(query: string, run: PaletteRunner): PaletteCommand {
  const text = query.trim();
  return {
    id: "goto:path",
    title: translate("palette.goToPath", { path: text }),
    subtitle: translate("palette.goToPathHint"),
    category: translate("palette.categories.goTo"),
    keywords: ["path", "go to folder", "shell:", "env"],
    run: () => run.resolveAndGo(text),
  };
}

/** What the list shows: recent commands first for an empty query, else the ranked matches. */
export function paletteCandidates(commands: readonly PaletteCommand[], recentIds: readonly string[], query: string, run: PaletteRunner): PaletteCommand[] {
  if (!query.trim()) {
    const recentCategory = translate("palette.categories.recent");
    const recent = recentIds.flatMap((id) => {
      const found = commands.find((command) => command.id === id);
      return found ? [{ ...found, category: recentCategory }] : [];
    });
    const rest = commands.filter((command) => !recentIds.includes(command.id));
    return [...recent, ...rest].slice(0, PALETTE_LIMIT);
  }
  return rankCommands(looksLikePath(query) ? [...commands, goToCommand(query, run)] : commands, query);
}
