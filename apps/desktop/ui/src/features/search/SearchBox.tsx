// The search box of the command bar: the text, its grammar check, the 250 ms search while
// typing and Enter's recorded search, the scope and match mode, suggestions, recent searches
// and the syntax help.

import { memo, useEffect, useRef, useState, type KeyboardEvent } from "react";
import { registerAction } from "../../actions/registry";
import { translate } from "../../i18n/translate";
import { homeLocation } from "../../model/locations";
import { useBrowserStore } from "../../stores/browserStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { useTagsStore } from "../../stores/tagsStore";
import { useUiStore } from "../../stores/uiStore";
import { Button } from "../../ui/Button";
import { cn } from "../../ui/cn";
import { SpinnerRing } from "../../ui/Feedback";
import { Icon } from "../../ui/Icon";
import { IconButton } from "../../ui/IconButton";
import { Select } from "../../ui/Select";
import { queryProblem } from "./grammar/query";
import { baseFolder, buildSpec, defaultScopeOf, readSpec, SCOPE_KINDS, type MatchMode } from "./searchSpec";
import { clearRecentSearches, removeRecentSearch, useSearchStore } from "./searchStore";
import { stopSearch, updateSearchTab } from "./searchTabs";
import { applySuggestion, suggestionsFor } from "./suggestions";
import { SyntaxHelp } from "./SyntaxHelp";

const SEARCH_DEBOUNCE_MS = 250;

export function useHomePath(): string {
  return useBrowserStore((state) => state.home);
}

type Popover = "recent" | "help" | "custom" | null;

// Drawn apart from the command bar, which redraws with every write of the active tab.
export const SearchBox = memo(function SearchBox({ wide }: { wide: boolean }) {
  // Only what the box shows: it must not redraw for every listing write of the active tab.
  const location = useBrowserStore((state) => state.tabs.find((item) => item.id === state.activeTabId)?.location);
  const tabId = useBrowserStore((state) => state.activeTabId);
  const loading = useBrowserStore((state) => state.tabs.find((item) => item.id === state.activeTabId)?.loading === true) && location?.provider === "search";
  const home = useHomePath();
  const defaultScope = useSettingsStore((state) => state.settings?.search?.defaultScope);
  const recents = useSearchStore((state) => state.recentSearches);
  const nonce = useUiStore((state) => state.searchFocusNonce);
  const shown = location?.provider === "search" ? readSpec(location.path) : null;

  const [text, setText] = useState(shown?.q ?? "");
  const [scope, setScope] = useState<string>(shown?.scopeKind ?? defaultScopeOf(defaultScope));
  const [matchMode, setMatchMode] = useState<MatchMode>(shown?.matchMode ?? "all");
  const [customPath, setCustomPath] = useState(shown?.customPath ?? "");
  const [customDraft, setCustomDraft] = useState("");
  const [alert, setAlert] = useState<string | null>(null);
  const [popover, setPopover] = useState<Popover>(null);
  const [typing, setTyping] = useState(false);
  const [focused, setFocused] = useState(false);
  const tags = useTagsStore((state) => state.tags);
  const timer = useRef<ReturnType<typeof setTimeout>>(undefined);
  const input = useRef<HTMLInputElement>(null);
  const root = useRef<HTMLDivElement>(null);

  // The box follows the search the active tab shows.
  const shownKey = shown ? JSON.stringify([shown.q, shown.scopeKind, shown.matchMode, shown.customPath]) : null;
  const [followed, setFollowed] = useState(shownKey);
  if (shownKey !== followed) {
    setFollowed(shownKey);
    if (shown) {
      setText(shown.q);
      setScope(shown.scopeKind);
      setMatchMode(shown.matchMode);
      setCustomPath(shown.customPath ?? "");
    } else setScope(defaultScopeOf(defaultScope));
  }

  useEffect(() => registerAction("focusSearch", { run: () => useUiStore.getState().focusSearch() }), []);
  useEffect(() => {
    if (nonce === 0) return;
    input.current?.focus();
    input.current?.select();
  }, [nonce]);
  useEffect(() => () => clearTimeout(timer.current), []);
  useEffect(() => {
    if (!popover && !typing) return;
    const close = (event: PointerEvent) => {
      if (root.current?.contains(event.target as Node)) return;
      setPopover((current) => (current === "custom" ? current : null));
      setTyping(false);
    };
    document.addEventListener("pointerdown", close);
    return () => document.removeEventListener("pointerdown", close);
  }, [popover, typing]);

  const searchWith = (value: string, options: { record: boolean; scopeKind?: string; mode?: MatchMode; custom?: string }) => {
    const query = value.trim();
    const store = useBrowserStore.getState();
    const active = store.activeTabId ? store.tab(store.activeTabId) : undefined;
    const showsSearch = active?.location.provider === "search";
    const mode = options.mode ?? matchMode;
    if (!query && !showsSearch) return;
    if (query) {
      const problem = queryProblem(query, mode);
      if (problem) return setAlert(problem);
    }
    const spec = buildSpec({
      scopeKind: options.scopeKind ?? scope,
      query,
      matchMode: mode,
      base: baseFolder(active?.location, home),
      home,
      customPath: options.custom ?? customPath,
    });
    void updateSearchTab(active?.id ?? null, spec, { recordSearch: options.record && !!query });
  };

  const onChange = (value: string) => {
    setText(value);
    setTyping(true);
    clearTimeout(timer.current);
    if (!value.trim()) return setAlert(null);
    const problem = queryProblem(value.trim(), matchMode);
    setAlert(problem);
    if (problem) return;
    timer.current = setTimeout(() => searchWith(value, { record: false }), SEARCH_DEBOUNCE_MS);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "Enter") {
      event.preventDefault();
      clearTimeout(timer.current);
      setPopover(null);
      setTyping(false);
      searchWith(text, { record: true });
    } else if (event.key === "Escape") {
      event.preventDefault();
      clearTimeout(timer.current);
      setPopover(null);
      setTyping(false);
      setAlert(null);
      setText("");
      const store = useBrowserStore.getState();
      const active = store.activeTabId ? store.tab(store.activeTabId) : undefined;
      if (active?.location.provider !== "search") return;
      if (active.historyIndex > 0) void store.reverseNavigate(active.id, "back");
      else void store.navigate(active.id, homeLocation(), { recordRecent: false });
    }
  };

  const pick = (suggestion: string) => {
    const next = applySuggestion(text, suggestion);
    setText(next);
    setAlert(null);
    input.current?.focus();
  };

  const runOrFocus = (options: Parameters<typeof searchWith>[1]) => {
    if (text.trim() && location?.provider === "search") searchWith(text, options);
    else input.current?.focus();
  };

  const chooseScope = (value: string) => {
    if (value === "custom") {
      setCustomDraft(customPath || baseFolder(location, home) || home);
      setPopover("custom");
      return;
    }
    setScope(value);
    setPopover((current) => (current === "custom" ? null : current));
    if (text.trim() && location?.provider === "search") searchWith(text, { record: false, scopeKind: value });
  };

  const applyCustom = () => {
    const path = customDraft.trim();
    if (!path) return;
    setPopover(null);
    setScope("custom");
    setCustomPath(path);
    runOrFocus({ record: false, scopeKind: "custom", custom: path });
  };

  const flipMatch = () => {
    const next: MatchMode = matchMode === "all" ? "any" : "all";
    setMatchMode(next);
    if (text.trim() && location?.provider === "search" && !queryProblem(text.trim(), next)) searchWith(text, { record: false, mode: next });
  };

  const tagNames = focused && typing ? tags.map((tag) => tag.name) : null;
  const suggestions = tagNames ? suggestionsFor(text, tagNames) : [];
  const recentOpen = recents.length > 0 && (popover === "recent" || (focused && !text && popover === null));
  const modeWord = translate(matchMode === "all" ? "search.box.all" : "search.box.any");

  return (
    // The box shares the bar's room with the address, two parts to its three, from 96 px up to
    // 560 px from 1280 px (218 and 682 px with the gap and the scope choice, which keeps its width).
    <div ref={root} className="relative flex min-w-[218px] flex-[2_1_0] items-center gap-1.5 xl:max-w-[682px]" data-testid="search-box">
      <div
        role="search"
        className={cn(
          "flex h-(--control-height) min-w-24 flex-1 items-center gap-1.5 rounded-md border border-border-subtle bg-surface px-2",
          "focus-within:border-accent focus-within:ring-1 focus-within:ring-accent",
          alert && "border-danger",
        )}
      >
        <Icon name="search" className="shrink-0 text-tertiary" />
        <input
          ref={input}
          type="search"
          value={text}
          placeholder={translate("search.box.placeholder")}
          aria-label={translate("search.box.label")}
          aria-invalid={alert ? true : undefined}
          data-search-input=""
          className="min-w-0 flex-1 bg-transparent text-md text-primary outline-none placeholder:text-tertiary [&::-webkit-search-cancel-button]:hidden"
          // The box around it shows the focus.
          style={{ outline: "none" }}
          onChange={(event) => onChange(event.target.value)}
          onKeyDown={onKeyDown}
          onFocus={() => {
            setFocused(true);
            void useTagsStore.getState().loadTags();
          }}
          onBlur={() => setFocused(false)}
        />
        {loading && <SpinnerRing className="size-3.5 shrink-0" />}
        {text && (
          <IconButton
            icon="close"
            size="sm"
            label={translate("search.box.clear")}
            onClick={() => {
              setText("");
              setAlert(null);
              input.current?.focus();
              if (tabId && loading) stopSearch(tabId);
            }}
          />
        )}
        {wide && (
          <>
            <IconButton icon="clock" size="sm" label={translate("search.box.recent")} onClick={() => setPopover(popover === "recent" ? null : "recent")} />
            <IconButton icon="info" size="sm" label={translate("search.box.help")} tooltip="?" onClick={() => setPopover(popover === "help" ? null : "help")} />
            <Button size="sm" variant="ghost" aria-label={translate("search.box.matchMode", { mode: modeWord })} onClick={flipMatch}>
              {modeWord}
            </Button>
          </>
        )}
      </div>
      <div className="w-[116px] shrink-0">
        <Select
          size="sm"
          label={undefined}
          value={scope}
          onValueChange={chooseScope}
          options={SCOPE_KINDS.map((kind) => ({ value: kind, label: translate(`search.scopeOptions.${kind}`) }))}
          id="search-scope"
        />
        <span className="sr-only">{translate("search.box.scope")}</span>
      </div>
      {alert && (
        <div
          role="alert"
          className="absolute top-full left-0 z-40 mt-1 max-w-[560px] rounded-md bg-danger-soft px-2.5 py-1.5 text-sm text-danger shadow-(--shadow-md)"
        >
          {alert}
        </div>
      )}
      {!alert && suggestions.length > 0 && (
        <ul
          role="listbox"
          aria-label={translate("search.box.suggestions")}
          className="absolute top-full left-0 z-40 mt-1 w-[min(560px,34vw)] rounded-md border border-border-subtle bg-elevated p-1 shadow-(--shadow-md)"
        >
          {suggestions.map((suggestion) => (
            <li key={suggestion} role="option" aria-selected={false}>
              <button
                type="button"
                className="w-full rounded-sm px-2 py-1 text-left font-mono text-sm text-primary hover:bg-hover"
                onPointerDown={(event) => event.preventDefault()}
                onClick={() => pick(suggestion)}
              >
                {suggestion}
              </button>
            </li>
          ))}
        </ul>
      )}
      {!alert && !suggestions.length && (recentOpen || (popover === "recent" && !recents.length)) && (
        <div className="absolute top-full left-0 z-40 mt-1 max-h-80 w-[min(560px,34vw)] overflow-y-auto rounded-md border border-border-subtle bg-elevated p-1 shadow-(--shadow-md)">
          {recents.length ? (
            <>
              <div className="px-2 py-1 text-xs font-semibold text-tertiary uppercase">{translate("search.box.recent")}</div>
              {recents.map((recent) => (
                <div key={recent.query} className="flex items-center gap-1 rounded-sm hover:bg-hover">
                  <button
                    type="button"
                    className="flex min-w-0 flex-1 items-center gap-2 px-2 py-1 text-left text-sm text-primary"
                    onPointerDown={(event) => event.preventDefault()}
                    onClick={() => {
                      setText(recent.query);
                      setPopover(null);
                      searchWith(recent.query, { record: true });
                    }}
                  >
                    <Icon name="clock" className="shrink-0 text-tertiary" />
                    <span className="truncate">{recent.query}</span>
                  </button>
                  <IconButton
                    icon="close"
                    size="sm"
                    label={translate("search.box.removeRecent", { query: recent.query })}
                    onPointerDown={(event) => event.preventDefault()}
                    onClick={() => void removeRecentSearch(recent.query)}
                  />
                </div>
              ))}
              <Button size="sm" variant="ghost" className="mt-1 w-full" onClick={() => void clearRecentSearches()}>
                {translate("search.box.clearRecent")}
              </Button>
            </>
          ) : (
            <p className="px-2 py-1.5 text-sm text-tertiary">{translate("search.box.noRecent")}</p>
          )}
        </div>
      )}
      {popover === "help" && <SyntaxHelp />}
      {popover === "custom" && (
        <div
          role="dialog"
          aria-label={translate("search.box.customTitle")}
          className="absolute top-full right-0 z-40 mt-1 flex w-80 flex-col gap-2 rounded-md border border-border-subtle bg-elevated p-3 shadow-(--shadow-md)"
          onKeyDown={(event) => event.key === "Escape" && setPopover(null)}
        >
          <label className="text-sm font-medium text-secondary" htmlFor="search-custom-path">
            {translate("search.box.customTitle")}
          </label>
          <input
            id="search-custom-path"
            autoFocus
            value={customDraft}
            placeholder={translate("search.box.customPlaceholder")}
            className="h-(--control-height) rounded-md border border-border-subtle bg-surface px-2 text-md text-primary outline-none focus:border-accent"
            onChange={(event) => setCustomDraft(event.target.value)}
            onKeyDown={(event) => event.key === "Enter" && applyCustom()}
          />
          <div className="flex justify-end gap-2">
            <Button size="sm" onClick={() => setPopover(null)}>
              {translate("common.cancel")}
            </Button>
            <Button size="sm" variant="primary" disabled={!customDraft.trim()} onClick={applyCustom}>
              {translate("search.box.customSearch")}
            </Button>
          </div>
        </div>
      )}
    </div>
  );
});
