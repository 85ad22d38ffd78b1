// The page of search and smart-folder tabs: what was searched and where, the filter chips, the
// sort and grouping, the progress of a running search and the result grid.

import { useMemo } from "react";
import { registeredAction } from "../../actions/registry";
import { formatNumber, translateCount } from "../../i18n/format";
import { translate } from "../../i18n/translate";
import type { SortKey } from "../../model/sortEntries";
import type { BrowserTab } from "../../model/tab";
import { useBrowserStore } from "../../stores/browserStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { Button } from "../../ui/Button";
import { Callout } from "../../ui/Callout";
import { EmptyState, SpinnerRing } from "../../ui/Feedback";
import { Icon } from "../../ui/Icon";
import { IconButton } from "../../ui/IconButton";
import { Select } from "../../ui/Select";
import { FolderContextMenu } from "../menus";
import { queryProblem } from "./grammar/query";
import { AddFilter, FilterChips } from "./FilterChips";
import { highlightTerms } from "./queryTerms";
import { ResultGrid } from "./ResultGrid";
import { RESULT_SORT_KEYS, resultRows, shownSortKey } from "./resultRows";
import { useHomePath } from "./SearchBox";
import { folderScopeLabel, readSpec, searchScopeLabel } from "./searchSpec";
import { EMPTY_TAB_STATE, openSmartFolderEditor, useSearchStore } from "./searchStore";
import { stopSearch, updateSearchTab } from "./searchTabs";

const SAVED_NAME_CHARS = 60;
const GROUPINGS = ["none", "kind", "location"] as const;

function sourceBadge(source: string): string | null {
  return source === "indexed" || source === "live" || source === "mixed" ? translate(`search.results.source.${source}`) : null;
}

export function SearchResultsView({ tab }: { tab: BrowserTab }) {
  const state = useSearchStore((store) => store.tabs[tab.id] ?? EMPTY_TAB_STATE);
  const progress = useSearchStore((store) => (tab.requestId ? store.searchProgress[tab.requestId] : undefined));
  const folders = useSearchStore((store) => store.smartFolders);
  const quickLookOn = useSettingsStore((store) => store.settings?.preview?.quickLookEnabled !== false);
  const home = useHomePath();
  const store = useBrowserStore.getState();

  const smart = tab.location.provider === "smart-folder";
  const folder = smart ? folders.find((item) => item.id === tab.location.path) : undefined;
  const spec = smart ? null : readSpec(tab.location.path);
  const query = smart ? (folder?.query ?? "") : (spec?.q ?? "");
  const matchMode = smart ? (folder?.matchMode === "any" ? "any" : "all") : (spec?.matchMode ?? "all");
  const grammarProblem = query.trim() ? queryProblem(query.trim(), matchMode) : null;

  const rows = useMemo(() => resultRows(tab.entries, tab.sortKey, tab.sortDir, tab.groupBy), [tab.entries, tab.sortKey, tab.sortDir, tab.groupBy]);
  const terms = highlightTerms(state.highlight, query);

  const targetId = tab.activeId ?? tab.selection[0] ?? null;
  const target = targetId ? tab.entries.find((entry) => entry.id === targetId) : undefined;
  const heading = smart
    ? (folder?.name ?? tab.title) || translate("sidebar.smartFolders")
    : query.trim()
      ? `${translate("search.title")}: ${query.trim()}`
      : translate("search.title");
  const scopeLabel = smart ? folderScopeLabel(folder?.scopes ?? []) : spec ? searchScopeLabel(spec, home) : "";
  const badge = state.meta ? sourceBadge(state.meta.source) : null;

  const onQuery = (next: string) => spec && void updateSearchTab(tab.id, { ...spec, q: next }, { recordSearch: true });
  const openEditor = (named: boolean) =>
    openSmartFolderEditor({
      presetQuery: query.trim(),
      presetScopes: spec?.allIndexed ? [] : (spec?.roots.map((root) => root.path) ?? []),
      ...(named ? { presetName: query.trim().slice(0, SAVED_NAME_CHARS) || translate("search.results.saveSearch") } : {}),
    });

  const error = state.error ?? (smart && !tab.loading && !folder && state.missingFolder ? translate("search.folderMissing") : null) ?? grammarProblem;

  let body;
  if (error) {
    body = (
      <div className="p-4">
        <Callout tone="danger" actions={smart ? <Button onClick={() => openSmartFolderEditor()}>{translate("search.results.newFolder")}</Button> : undefined}>
          {error}
        </Callout>
      </div>
    );
  } else if (tab.loading && !tab.entries.length) {
    body = <EmptyState icon="search" title={translate("search.results.searchingIndex")} />;
  } else if (!query.trim()) {
    body = <EmptyState icon="search" title={translate("search.results.emptyTitle")} description={translate("search.results.emptyDescription")} />;
  } else if (!tab.entries.length) {
    body = <EmptyState icon="search" title={translate("search.results.noResultsTitle")} description={translate("search.results.noResultsDescription")} />;
  } else {
    body = (
      <FolderContextMenu tab={tab}>
        <ResultGrid tab={tab} rows={rows} terms={terms} />
      </FolderContextMenu>
    );
  }

  return (
    <div className="flex min-h-0 flex-1 flex-col" data-testid="search-view">
      <header className="flex flex-col gap-2 border-b border-border-subtle px-4 py-3">
        {/* The buttons move below the heading before the heading is cut. */}
        <div className="flex min-w-0 flex-wrap items-center gap-3">
          <span
            className="flex size-8 shrink-0 items-center justify-center rounded-md bg-accent-soft text-accent"
            style={folder?.color ? { backgroundColor: `${folder.color}26`, color: folder.color } : undefined}
          >
            <Icon name="search" />
          </span>
          <div className="flex min-w-[min(100%,18rem)] flex-1 flex-col">
            <div className="flex min-w-0 items-center gap-2">
              <h2 className="truncate text-lg font-semibold text-primary">{heading}</h2>
              {badge && <span className="shrink-0 rounded-full bg-subtle px-2 py-0.5 text-xs text-secondary">{badge}</span>}
            </div>
            <p className="truncate text-sm text-tertiary" data-testid="search-summary">
              {`${translate("search.results.scopeLine")}: ${scopeLabel}`}
              {state.meta && !tab.loading && (
                <>
                  {" · "}
                  {translateCount("search.results.count", state.meta.total, { count: formatNumber(state.meta.total) })}
                  {state.meta.truncated && ` · ${translate("search.results.truncated")}`}
                </>
              )}
              {smart && tab.lastLoadedAt > 0 && ` · ${translate("search.results.lastUpdated")}`}
            </p>
          </div>
          <div className="ml-auto flex shrink-0 items-center gap-1">
            {tab.loading && (
              <Button size="sm" variant="secondary" onClick={() => stopSearch(tab.id)}>
                {translate("search.results.cancel")}
              </Button>
            )}
            <Button size="sm" variant="ghost" disabled={!target} onClick={() => target && void store.revealInFolder(target.id)}>
              {translate("search.results.showInFolder")}
            </Button>
            <IconButton
              icon="eye"
              size="sm"
              label={translate("search.results.quickLook")}
              disabled={!target || !quickLookOn}
              onClick={() => target && void registeredAction("quickLook")?.run({ tabId: tab.id, paths: [target.id] })}
            />
            {smart ? (
              <Button size="sm" variant="secondary" disabled={!folder} onClick={() => folder && openSmartFolderEditor({ id: folder.id })}>
                {translate("search.results.editFolder")}
              </Button>
            ) : (
              <>
                <Button size="sm" variant="secondary" disabled={!query.trim()} onClick={() => openEditor(true)}>
                  {translate("search.results.saveSearch")}
                </Button>
                <Button size="sm" variant="ghost" onClick={() => openEditor(false)}>
                  {translate("search.results.newFolder")}
                </Button>
              </>
            )}
            <IconButton icon="refresh" size="sm" label={translate("search.results.refresh")} onClick={() => void store.refresh(tab.id)} />
          </div>
        </div>
        <div className="flex min-w-0 items-center gap-2">
          <div className="flex min-w-0 flex-1 items-center gap-2">
            <FilterChips query={query} removable={!smart} onQuery={onQuery} />
            {!smart && <AddFilter query={query} matchMode={matchMode} onQuery={onQuery} />}
          </div>
          <div className="flex shrink-0 items-center gap-1">
            <div className="w-36">
              <Select
                size="sm"
                value={shownSortKey(tab.sortKey)}
                onValueChange={(key) => store.updateViewPrefs(tab.id, { sortKey: key as SortKey })}
                options={RESULT_SORT_KEYS.map((key) => ({ value: key, label: translate(`search.sortKeys.${key}`) }))}
                id={`sort-results-${tab.id}`}
              />
            </div>
            <Button
              size="sm"
              variant="ghost"
              aria-label={translate("search.results.flipSort")}
              onClick={() => store.updateViewPrefs(tab.id, { sortDir: tab.sortDir === "asc" ? "desc" : "asc" })}
            >
              {tab.sortDir === "asc" ? "↑" : "↓"}
            </Button>
            <div className="w-40">
              <Select
                size="sm"
                value={(GROUPINGS as readonly string[]).includes(tab.groupBy) ? tab.groupBy : "none"}
                onValueChange={(key) => store.updateViewPrefs(tab.id, { groupBy: key as BrowserTab["groupBy"] })}
                options={GROUPINGS.map((key) => ({ value: key, label: translate(`search.groupings.${key}`) }))}
                id={`group-results-${tab.id}`}
              />
            </div>
          </div>
        </div>
        {tab.loading && (
          <p className="flex items-center gap-2 text-sm text-secondary" role="status">
            <SpinnerRing className="size-3.5" />
            {progress ? translate("search.results.searching", { count: formatNumber(progress.scanned) }) : translate("search.results.searchingIndex")}
          </p>
        )}
        {state.meta && state.meta.warnings.length > 0 && (
          <p className="flex items-center gap-2 text-sm text-warning">
            <Icon name="warning" />
            {state.meta.warnings.join(" · ")}
          </p>
        )}
      </header>
      {body}
    </div>
  );
}
