// The command palette: a search field over the ranked commands, run with Enter or a click.
// Opening starts from an empty query on the first row with the recent commands first.

import { useEffect, useMemo, useRef, useState, type KeyboardEvent } from "react";
import { paletteActionEntries, useActionsStore } from "../actions";
import { addBookmark } from "../session";
import { useSearchStore } from "../search";
import { smartFolderCommands } from "../smart-folders";
import { openPlace } from "../../views/navigation";
import { translate } from "../../i18n/translate";
import { api } from "../../ipc/api";
import { reportActionFailure, runAction, useActionRegistry } from "../../actions/registry";
import { activeTarget, toggleHiddenItems } from "../keyboard";
import { workspaceFromTabs } from "../settings";
import { isWindowsPlatform } from "../../model/paths";
import { useBrowserStore } from "../../stores/browserStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { useUiStore } from "../../stores/uiStore";
import { cn } from "../../ui/cn";
import { Dialog } from "../../ui/Dialog";
import { enabledFor, runFeatureAction, shortcutOf, useFeatureActions } from "../../actions/features";
import { buildCommands, paletteCandidates, type PaletteCommand, type PaletteRunner } from "./commands";
import { readRecent, rememberRecent } from "./recent";

const activeTab = () => {
  const state = useBrowserStore.getState();
  return state.activeTabId ? state.tab(state.activeTabId) : undefined;
};

const runner: PaletteRunner = {
  registered: (id, recordId) => {
    const target = activeTarget() ?? { tabId: "", paths: [] };
    runAction(id, recordId === undefined ? target : { ...target, recordId });
  },
  newTab: () => void useBrowserStore.getState().createTab(null, { activate: true }),
  goTo: openPlace,
  openSettings: (section) => useUiStore.getState().openSettings(section),
  toggleHidden: () => void toggleHiddenItems(),
  togglePinTab: () => {
    const tab = activeTab();
    if (tab) useBrowserStore.getState().togglePinTab(tab.id);
  },
  addBookmark: () => {
    const tab = activeTab();
    if (tab) void addBookmark(tab);
  },
  saveWorkspace: () => {
    const { tabs, activeTabId } = useBrowserStore.getState();
    const count = useSettingsStore.getState().settings?.extras?.workspaces.length ?? 0;
    const workspace = workspaceFromTabs(tabs, activeTabId, "", count, Date.now());
    if (workspace) void useSettingsStore.getState().mutate((draft) => void draft.extras.workspaces.push(workspace));
  },
  resolveAndGo: async (query) => openPlace(await api.resolve_path_input({ input: query }), true),
};

function usePaletteCommands(): PaletteCommand[] {
  const platform = useBrowserStore((state) => state.platform);
  const splitEnabled = useBrowserStore((state) => state.splitEnabled);
  const linkedNavigation = useBrowserStore((state) => state.linkedNavigation);
  const pinned = useBrowserStore((state) => state.tabs.find((tab) => tab.id === state.activeTabId)?.pinned ?? null);
  const recents = useBrowserStore((state) => state.recents);
  const extras = useSettingsStore((state) => state.settings?.extras);
  const actions = useActionRegistry((state) => state.actions);
  const tab = useBrowserStore((state) => state.tabs.find((item) => item.id === state.activeTabId));
  const features = useFeatureActions("palette", tab);
  const preset = useSettingsStore((state) => state.settings?.general?.keyboardPreset ?? "windows");
  const catalog = useActionsStore((state) => state.catalog);
  const smartFolders = useSearchStore((state) => state.smartFolders);
  useEffect(() => void useActionsStore.getState().loadCatalog(), []);
  return useMemo(
    () =>
      buildCommands({
        windowsPlatform: isWindowsPlatform(platform),
        splitEnabled,
        linkedNavigation,
        activeTabPinned: pinned,
        available: (id) => actions[id] !== undefined,
        recents,
        bookmarks: extras?.bookmarks ?? [],
        workspaces: extras?.workspaces ?? [],
        featureCommands: features
          .filter((action) => enabledFor(action, tab))
          .map((action) => {
            const combo = shortcutOf(action, preset);
            return {
              id: action.id,
              title: translate(action.label),
              ...(combo ? { shortcut: combo } : {}),
              keywords: [...(action.keywords ?? [])],
              run: () => runFeatureAction(action, tab),
            };
          }),
        actionEntries: paletteActionEntries(catalog, activeTarget()?.paths ?? []),
        smartFolderEntries: smartFolderCommands(smartFolders),
        run: runner,
      }),
    [platform, splitEnabled, linkedNavigation, pinned, recents, extras, actions, tab, features, preset, catalog, smartFolders],
  );
}

export function CommandPalette() {
  const open = useUiStore((state) => state.commandPaletteOpen);
  const close = useUiStore((state) => state.closeCommandPalette);
  return (
    <Dialog
      open={open}
      onOpenChange={(next) => !next && close()}
      title={translate("palette.title")}
      description={translate("palette.description")}
      size="lg"
      // Held near the top, so the list grows downward as results change instead of the field moving.
      className="top-[12vh] translate-y-0"
      footer={
        <div className="flex w-full justify-between text-sm text-tertiary">
          <span>{translate("palette.footerNavigate")}</span>
          <span>{translate("palette.footerRun")}</span>
        </div>
      }
    >
      {open && <PaletteBody onClose={close} />}
    </Dialog>
  );
}

function PaletteBody({ onClose }: { onClose: () => void }) {
  const commands = usePaletteCommands();
  const [query, setQuery] = useState("");
  const [active, setActive] = useState(0);
  const [recent] = useState(readRecent);
  const listRef = useRef<HTMLUListElement>(null);
  const rows = useMemo(() => paletteCandidates(commands, recent, query, runner), [commands, recent, query]);

  useEffect(() => {
    listRef.current?.querySelector(`[data-row="${active}"]`)?.scrollIntoView({ block: "nearest" });
  }, [active]);

  const run = (command: PaletteCommand | undefined) => {
    if (!command) return;
    rememberRecent(command.id);
    onClose();
    Promise.resolve()
      .then(() => command.run())
      .catch(reportActionFailure);
  };

  const onKeyDown = (event: KeyboardEvent) => {
    const last = rows.length - 1;
    const moves: Record<string, () => number> = {
      ArrowDown: () => (active >= last ? 0 : active + 1),
      ArrowUp: () => (active <= 0 ? last : active - 1),
      Home: () => 0,
      End: () => last,
    };
    if (moves[event.key] && rows.length) {
      event.preventDefault();
      setActive(moves[event.key]());
    } else if (event.key === "Enter") {
      event.preventDefault();
      run(rows[active] ?? rows[0]);
    }
  };

  const optionId = (index: number) => `palette-row-${index}`;
  return (
    <div className="flex flex-col gap-3">
      <input
        role="combobox"
        aria-expanded="true"
        aria-controls="palette-results"
        aria-activedescendant={rows.length ? optionId(active) : undefined}
        aria-label={translate("palette.inputLabel")}
        placeholder={translate("palette.placeholder")}
        autoComplete="off"
        spellCheck={false}
        value={query}
        onChange={(event) => {
          setQuery(event.target.value);
          setActive(0);
        }}
        onKeyDown={onKeyDown}
        className="h-(--control-height) w-full rounded-md border border-border bg-elevated px-3 text-md text-primary outline-none placeholder:text-tertiary focus-visible:border-accent"
      />
      {rows.length === 0 ? (
        <p className="py-6 text-center text-md text-tertiary">{translate("palette.empty")}</p>
      ) : (
        <ul ref={listRef} id="palette-results" role="listbox" aria-label={translate("palette.resultsLabel")} className="max-h-[52vh] overflow-y-auto">
          {rows.map((command, index) => (
            <li
              key={command.id}
              id={optionId(index)}
              role="option"
              aria-selected={index === active}
              data-row={index}
              data-command-id={command.id}
              onPointerMove={() => index !== active && setActive(index)}
              onClick={() => run(command)}
              className={cn("flex cursor-default items-center gap-3 rounded-md px-3 py-1.5", index === active && "bg-selected")}
            >
              <div className="min-w-0 flex-1">
                <div className="truncate text-md text-primary">{command.title}</div>
                {command.subtitle && <div className="truncate text-sm text-tertiary">{command.subtitle}</div>}
              </div>
              <span className="shrink-0 rounded-full border border-border-subtle px-2 text-xs text-secondary">{command.category}</span>
              {command.shortcut && <kbd className="keycap shrink-0">{command.shortcut}</kbd>}
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
