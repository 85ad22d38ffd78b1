// The folder view's context menu: on an item, the item menu for it (re-selecting it alone when
// it was not selected); on empty space, the background menu. Disabled entries stay in the menu
// with their reason as a tooltip.

import { useEffect, useRef, useState, type MouseEvent, type ReactNode } from "react";
import { localLocation } from "../../model/locations";
import { ActionsSubmenu } from "../actions";
import { scanCompressSources, useArchiveDialogs } from "../archive";
import { CloudActionsSubmenu, touchesCloud } from "../cloud";
import { useLinkStore } from "../links";
import { ShareSubmenu } from "../nearby";
import { OpenInSubmenus } from "../open-in";
import { OpenWithSubmenu } from "../open-with";
import { TagsSubmenu } from "../tags";
import { setItemMenuOpener } from "../dnd";
import { previews } from "../preview";
import { createNewItem, useRenameStore } from "../rename";
import { isWindowsPlatform, pathsEqual } from "../../model/paths";
import type { BrowserTab } from "../../model/tab";
import { translate } from "../../i18n/translate";
import { enabledFor, featureActionsIn, orderIn, runFeatureAction, shortcutOf } from "../../actions/features";
import { flagOn, hasAction, runAction } from "../../actions/registry";
import { useBrowserStore } from "../../stores/browserStore";
import { useNotificationStore } from "../../stores/notificationStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { ContextMenu } from "../../ui/Menu";
import { isReadOnlyContext } from "./availability";
import { compressTarget } from "./archiveMenu";
import { backgroundMenu, itemMenu, type MenuEntry, type MenuFacts, type MenuRunner } from "./menuEntries";
import { usePlatformStore } from "../../stores/platformStore";
import { useShellVerbBlock, type ShellVerbBlockProps } from "./shellVerbBlock";
import { copyFolderStructure } from "./folderStructure";

const COPIED_NOTICE_MS = 2500;

// The item drag engine takes the right button, so the menu of an item opens when that button
// comes up (or after a long press): the engine names the item and the point, and the menu of
// that item's tab opens there as for the system's own context-menu event.
// Each mounted area enters itself and leaves on unmount, so nothing outlives its view.
const menuAreas = new Map<string, HTMLElement>();

function openMenuAt(tabId: string, entryId: string, x: number, y: number): void {
  const area = menuAreas.get(tabId);
  const item = area ? [...area.querySelectorAll<HTMLElement>("[data-entry-id]")].find((element) => element.dataset.entryId === entryId) : undefined;
  item?.dispatchEvent(new globalThis.MouseEvent("contextmenu", { bubbles: true, cancelable: true, clientX: x, clientY: y, button: 2 }));
}

function useMenuArea(tabId: string) {
  const area = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const element = area.current;
    if (!element) return;
    menuAreas.set(tabId, element);
    setItemMenuOpener((tab, entry, x, y) => openMenuAt(tab, entry.id, x, y));
    return () => {
      if (menuAreas.get(tabId) === element) menuAreas.delete(tabId);
    };
  }, [tabId]);
  return area;
}

function runner(tabId: string): MenuRunner {
  const store = () => useBrowserStore.getState();
  return {
    registered: (id, paths, folder) => void runAction(id, { tabId, paths, ...(folder ? { folder } : {}) }),
    open: (entry) => void store().openEntry(tabId, entry),
    openInNewTab: (entry) => void store().createTab(localLocation(entry.id), { activate: true }),
    openInNewWindow: (entry) => void store().openLocationInNewWindow(localLocation(entry.id)),
    showInFolder: (entry) => void store().revealInFolder(entry.id),
    copyText: (text) =>
      void navigator.clipboard
        ?.writeText(text)
        .then(() => useNotificationStore.getState().push({ title: translate("browser.copiedPath"), tone: "success", durationMs: COPIED_NOTICE_MS }))
        .catch(() => undefined),
    copyPaths: (paths) => void store().copyPaths(tabId, paths),
    copyFolderStructure: (path) => void copyFolderStructure(path),
    toggleFavorite: (entry) => void store().toggleFavorite({ path: entry.id, name: entry.name, kind: entry.kind }),
    refresh: () => void store().refresh(tabId),
    selectAll: () => store().selectAll(tabId),
    invertSelection: () => store().invertSelection(tabId),
    selectNone: () => store().clearSelection(tabId),
    rotate: (path, direction, mode) => void previews.getState().rotateImage(path, direction, mode),
    revealPath: (path) => void store().revealInFolder(path),
    extract: (mode, source) => {
      const dialogs = useArchiveDialogs.getState();
      const request = { ...source, tabId };
      if (mode === "dialog") dialogs.openExtractDialog(request);
      else void (mode === "here" ? dialogs.extractHere(request) : dialogs.extractToFolder(request));
    },
    compress: (mode, target) => {
      const dialogs = useArchiveDialogs.getState();
      if (mode === "dialog") dialogs.openCompressDialog({ ...target, tabId });
      else void dialogs.compressQuick(target.directory, target.sources, mode);
    },
    createFromTemplate: (templateId) => void createNewItem(tabId, templateId),
    newShortcut: () => {
      const tab = store().tab(tabId);
      if (tab?.location.provider === "local") useLinkStore.getState().openNewShortcut(tab.location.path, tabId);
    },
  };
}

/** The facts of a right-click at `entryId` (null for the background) in the tab as it is now. */
function menuFacts(tab: BrowserTab, entryId: string | null): MenuFacts {
  const store = useBrowserStore.getState();
  const settings = useSettingsStore.getState().settings;
  const lookup = (id: string) => tab.entries.find((entry) => entry.id === id) ?? store.visibleEntries(tab.id).find((entry) => entry.id === id);
  const clicked = entryId ? (lookup(entryId) ?? null) : null;
  // The selection in the view's order, then selected items the view does not list now.
  const selected = new Set(tab.selection);
  const inView = clicked ? store.visibleEntries(tab.id).filter((entry) => selected.has(entry.id)) : [];
  const unlisted = tab.selection.filter((id) => !inView.some((entry) => entry.id === id));
  const targets = clicked ? [...inView, ...unlisted.flatMap((id) => lookup(id) ?? [])] : [];
  const provider = tab.location.provider;
  const preset = settings?.general?.keyboardPreset ?? "windows";
  const slot = clicked ? "item" : "background";
  return {
    context: {
      hasSelection: tab.selection.length > 0,
      selectionCount: tab.selection.length,
      contextTargetKind: clicked?.kind ?? null,
      provider,
      readOnly: isReadOnlyContext(provider, clicked?.readOnly ?? false),
      clipboardHasFiles: flagOn("clipboardHasFiles"),
      isFavorite: clicked ? store.favorites.some((favorite) => pathsEqual(favorite.path, clicked.id, store.platform)) : false,
      viewMode: tab.viewMode,
      locationPath: tab.location.path,
      historyIndex: tab.historyIndex,
      historyLength: tab.history.length,
      quickLookEnabled: settings?.preview?.quickLookEnabled !== false,
      inRename: flagOn("inRename"),
    },
    targets: clicked ? (targets.length ? targets : [clicked]) : [],
    clicked,
    listed: tab.entries,
    templates: useRenameStore.getState().templates ?? [],
    folder: provider === "local" ? tab.location.path : "",
    dialect: isWindowsPlatform(store.platform) ? "windows" : "posix",
    preset,
    has: hasAction,
    // Settings not loaded yet count as on.
    shellVerbs:
      usePlatformStore.getState().capabilities?.supportsShellMenu === true &&
      settings?.integrations?.shellVerbsEnabled !== false &&
      useShellVerbBlock.getState().block !== null,
    cloud: clicked !== null && touchesCloud(clicked.id),
    features: featureActionsIn(slot, tab).map((action) => {
      const shortcut = shortcutOf(action, preset);
      return {
        id: action.id,
        label: action.label,
        order: orderIn(action, slot),
        enabled: enabledFor(action, tab),
        ...(shortcut ? { shortcut } : {}),
        run: () => runFeatureAction(action, tab),
      };
    }),
    run: runner(tab.id),
  };
}

export function FolderContextMenu({ tab, children }: { tab: BrowserTab; children: ReactNode }) {
  const [entries, setEntries] = useState<{ facts: MenuFacts; target: ShellVerbBlockProps } | null>(null);
  const area = useMenuArea(tab.id);

  const onContextMenu = (event: MouseEvent) => {
    const id = (event.target as Element).closest<HTMLElement>("[data-entry-id]")?.dataset.entryId ?? null;
    const store = useBrowserStore.getState();
    if (id && !tab.selection.includes(id)) store.selectOnly(tab.id, id);
    const current = store.tab(tab.id);
    if (!current) return;
    const facts = menuFacts(current, id);
    const target: ShellVerbBlockProps = facts.clicked
      ? { tabId: tab.id, kind: "item", paths: facts.targets.map((entry) => entry.id), folder: null }
      : { tabId: tab.id, kind: "background", paths: [], folder: facts.folder || null };
    setEntries({ facts, target });
    // Answers that arrive while this menu is open join its facts: the scan of the compress
    // sources, and the templates, which are read again each time a menu opens.
    const join = (patch: Partial<MenuFacts>) => setEntries((open) => (open?.target === target ? { facts: { ...open.facts, ...patch }, target } : open));
    const sources = compressTarget(facts)?.sources;
    if (sources) void scanCompressSources(sources).then((compressScan) => join({ compressScan }));
    void useRenameStore
      .getState()
      .reloadTemplates()
      .then((templates) => join({ templates }));
  };
  const list = entries ? (entries.facts.clicked ? itemMenu(entries.facts) : backgroundMenu(entries.facts)) : null;

  return (
    <ContextMenu.Root onOpenChange={(open) => !open && setEntries(null)}>
      <ContextMenu.Trigger asChild>
        <div ref={area} className="flex min-h-0 flex-1 flex-col" onContextMenu={onContextMenu}>
          {children}
        </div>
      </ContextMenu.Trigger>
      <ContextMenu.Content data-testid="folder-context-menu" className="max-w-[320px]">
        {entries && list && <MenuEntries entries={list} target={entries.target} />}
      </ContextMenu.Content>
    </ContextMenu.Root>
  );
}

// Custom actions run on the chosen items, or on the folder the background menu was opened in.
function actionPaths(target: ShellVerbBlockProps): string[] {
  if (target.kind === "item") return target.paths;
  return target.folder ? [target.folder] : [];
}

function MenuEntries({ entries, target }: { entries: MenuEntry[]; target: ShellVerbBlockProps }) {
  const ShellVerbs = useShellVerbBlock((state) => state.block);
  return entries.map((entry, index) => {
    switch (entry.type) {
      case "separator":
        return <ContextMenu.Separator key={index} />;
      case "heading":
        return (
          <ContextMenu.Label key={index}>
            <span className="block max-w-[260px] truncate normal-case">{entry.label}</span>
          </ContextMenu.Label>
        );
      case "shellVerbs":
        return ShellVerbs ? <ShellVerbs key={index} {...target} /> : null;
      case "customActions":
        return <ActionsSubmenu key={index} paths={actionPaths(target)} menu="context" />;
      case "cloudActions":
        return <CloudActionsSubmenu key={index} paths={actionPaths(target)} />;
      case "tags":
        return <TagsSubmenu key={index} paths={target.paths} enabled={entry.enabled} reason={entry.reason} />;
      case "openWith":
        return <OpenWithSubmenu key={entry.path} path={entry.path} />;
      case "openIn":
        return <OpenInSubmenus key={index} terminalPath={entry.terminalPath} editorPaths={entry.editorPaths} />;
      case "share":
        return <ShareSubmenu key={index} tabId={target.tabId} paths={target.paths} menu="context" usable cloud={entry.cloud} />;
      case "submenu":
        return (
          <ContextMenu.Sub key={entry.id}>
            <ContextMenu.SubTrigger label={entry.label} disabled={!entry.enabled} />
            <ContextMenu.SubContent>
              <MenuEntries entries={entry.entries} target={target} />
            </ContextMenu.SubContent>
          </ContextMenu.Sub>
        );
      case "item": {
        const item = (
          <ContextMenu.Item
            key={entry.id}
            label={entry.label}
            shortcut={entry.shortcut}
            disabled={!entry.enabled}
            danger={entry.danger}
            testId={entry.testId}
            onSelect={entry.run}
          />
        );
        // A disabled entry takes no pointer events; its wrapper carries the reason.
        return entry.reason ? (
          <div key={entry.id} title={entry.reason}>
            {item}
          </div>
        ) : (
          item
        );
      }
    }
  });
}
