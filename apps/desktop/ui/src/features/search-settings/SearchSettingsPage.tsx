// The Search page of the Settings dialog: the index's state and figures, every search setting,
// the indexed locations, exclusions, rebuilding and clearing, and the recents.

import { useEffect, useState, type ReactNode } from "react";
import { formatBytes, formatNumber, formatRelativeTime } from "../../i18n/format";
import { translate } from "../../i18n/translate";
import { api } from "../../ipc/api";
import type { Settings } from "../../ipc/generated/records";
import { notices } from "../../services/notices";
import { useBrowserStore } from "../../stores/browserStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { Button } from "../../ui/Button";
import { Callout } from "../../ui/Callout";
import { SpinnerRing } from "../../ui/Feedback";
import { IconButton } from "../../ui/IconButton";
import { Select } from "../../ui/Select";
import { Switch } from "../../ui/Switch";
import { searchState, useSearchStore } from "../search";

const t = (key: string, values?: Record<string, unknown>) => translate(`searchSettings.${key}`, values);
const SCOPES = ["current", "current-and-subfolders", "all-indexed"];
const CLEARED_MS = 2500;

const change = (edit: (draft: Settings) => void) => useSettingsStore.getState().mutate(edit);

function Box({ title, action, children }: { title?: string; action?: ReactNode; children: ReactNode }) {
  return (
    <section className="flex flex-col gap-3 rounded-lg border border-border-subtle bg-surface p-3.5">
      {(title || action) && (
        <div className="flex items-center justify-between gap-2">
          {title && <h3 className="text-sm font-semibold tracking-wide text-secondary">{title}</h3>}
          {action}
        </div>
      )}
      {children}
    </section>
  );
}

function Figure({ label, value }: { label: string; value: string }) {
  return (
    <div className="flex flex-col rounded-md bg-subtle px-3 py-2">
      <span className="text-xs text-tertiary">{label}</span>
      <span className="text-md font-semibold text-primary tabular-nums">{value}</span>
    </div>
  );
}

function TextAdd({
  placeholder,
  label,
  button,
  onAdd,
}: {
  placeholder: string;
  label?: string;
  button: string;
  onAdd: (text: string) => Promise<boolean> | boolean;
}) {
  const [text, setText] = useState("");
  const add = async () => {
    if (!text.trim()) return;
    if (await onAdd(text.trim())) setText("");
  };
  return (
    <div className="flex items-center gap-2">
      <input
        value={text}
        placeholder={placeholder}
        aria-label={label ?? placeholder}
        className="h-(--control-height) min-w-0 flex-1 rounded-md border border-border-subtle bg-surface px-2 text-md text-primary outline-none focus:border-accent"
        onChange={(event) => setText(event.target.value)}
        onKeyDown={(event) => event.key === "Enter" && void add()}
      />
      <Button disabled={!text.trim()} onClick={() => void add()}>
        {button}
      </Button>
    </div>
  );
}

function Maintenance() {
  const [confirm, setConfirm] = useState<"rebuild" | "clear" | null>(null);
  const run = async (which: "rebuild" | "clear") => {
    setConfirm(null);
    await searchState.indexActions[which]();
    await searchState.loadIndexStatus();
  };
  if (confirm) {
    return (
      <Box>
        <p className="text-md text-primary">{t(confirm === "rebuild" ? "confirmRebuild" : "confirmClear")}</p>
        <div className="flex gap-2">
          <Button variant={confirm === "rebuild" ? "primary" : "danger"} onClick={() => void run(confirm)}>
            {t(confirm)}
          </Button>
          <Button onClick={() => setConfirm(null)}>{translate("common.cancel")}</Button>
        </div>
      </Box>
    );
  }
  return (
    <Box>
      <div className="flex gap-2">
        <Button onClick={() => setConfirm("rebuild")}>{t("rebuild")}</Button>
        <Button onClick={() => setConfirm("clear")}>{t("clear")}</Button>
      </div>
    </Box>
  );
}

/** The patterns without every one equal to `pattern`. */
const withoutPattern = (patterns: string[], pattern: string) => patterns.filter((item) => item !== pattern);
/** The patterns with `pattern` appended unless it is listed. */
const withPattern = (patterns: string[], pattern: string) => (patterns.includes(pattern) ? patterns : [...patterns, pattern]);

export function SearchSettingsPage() {
  const settings = useSettingsStore((state) => state.settings);
  const status = useSearchStore((state) => state.indexStatus);
  const progress = useSearchStore((state) => state.indexProgress);
  const recentCount = useSearchStore((state) => state.recentSearches.length);
  useEffect(() => {
    void searchState.loadIndexStatus();
    void searchState.loadRecentSearches();
  }, []);
  if (!settings) return null;
  const search = settings.search;
  const paused = status?.paused ?? false;
  const lastIndexed = status?.lastIndexedMs ? formatRelativeTime(status.lastIndexedMs) : t("never");
  const reloadAfter = (edit: (draft: Settings) => void) => void change(edit).then(() => searchState.loadIndexStatus());

  return (
    <div className="flex max-w-[680px] flex-col gap-4" data-testid="search-settings">
      {status?.corruptionRecovered && (
        <Callout tone="warning" title={t("bannerTitle")}>
          {t("corrupt")}
        </Callout>
      )}
      {status && !status.ftsAvailable && (
        <Callout tone="warning" title={t("bannerTitle")}>
          {t("noFts")}
        </Callout>
      )}
      {progress && !progress.done && (
        <p role="status" className="flex items-center gap-2 text-sm text-secondary">
          <SpinnerRing className="size-3.5" />
          {t("indexing", { location: progress.location || "…", scanned: formatNumber(progress.scanned), indexed: formatNumber(progress.indexed) })}
        </p>
      )}
      <div className="flex items-center justify-between gap-4">
        <label htmlFor="search-default-scope" className="text-md font-medium text-primary">
          {t("defaultScope")}
        </label>
        <div className="w-64">
          <Select
            id="search-default-scope"
            value={SCOPES.includes(search.defaultScope) ? search.defaultScope : "current-and-subfolders"}
            onValueChange={(scope) => void change((draft) => void (draft.search.defaultScope = scope))}
            options={SCOPES.map((scope) => ({ value: scope, label: t(`scopes.${scope}`) }))}
          />
        </div>
      </div>
      <Box
        title={t("box")}
        action={
          <Button size="sm" onClick={() => void searchState.indexActions.setPaused(!paused)}>
            {t(paused ? "resume" : "pause")}
          </Button>
        }
      >
        <Switch
          label={t("indexLocations")}
          description={t("indexLocationsHelp")}
          checked={search.indexLocationsEnabled}
          onCheckedChange={(on) => reloadAfter((draft) => void (draft.search.indexLocationsEnabled = on))}
        />
        <Switch
          label={t("battery")}
          description={t("batteryHelp")}
          checked={search.batteryAware}
          onCheckedChange={(on) => void change((draft) => void (draft.search.batteryAware = on))}
        />
        {paused && <p className="text-sm text-warning">{t("paused")}</p>}
        <div className="grid grid-cols-4 gap-2">
          <Figure label={t("indexedItems")} value={formatNumber(status?.fileCount ?? 0)} />
          <Figure label={t("contentFiles")} value={formatNumber(status?.contentCount ?? 0)} />
          <Figure label={t("dbSize")} value={formatBytes(status?.dbBytes ?? 0)} />
          <Figure label={t("lastIndexed")} value={lastIndexed} />
        </div>
        <p className="text-sm text-tertiary">
          {t("derived", { content: formatNumber(status?.contentCount ?? 0), files: formatNumber(status?.fileCount ?? 0) })}
        </p>
      </Box>
      <Box title={t("locations")}>
        {!status?.locations.length ? (
          <p className="text-sm text-tertiary">{t("noLocations")}</p>
        ) : (
          <ul className="flex flex-col divide-y divide-border-subtle">
            {status.locations.map((location) => (
              <li key={location.path} className="flex items-center gap-3 py-2" data-index-location={location.path}>
                <input
                  type="checkbox"
                  aria-label={location.path}
                  checked={location.enabled}
                  className="size-4 accent-(--color-accent)"
                  onChange={(event) => void searchState.indexActions.setLocationEnabled(location.path, event.target.checked)}
                />
                <div className="flex min-w-0 flex-1 flex-col">
                  <span className="truncate text-md text-primary">{location.label}</span>
                  <span className="truncate text-xs text-tertiary" title={location.path}>
                    {location.path}
                  </span>
                </div>
                <span className="shrink-0 text-sm text-secondary" title={location.lastError ?? undefined}>
                  {t(`status.${location.status}`)}
                </span>
                <span className="shrink-0 text-sm text-tertiary tabular-nums">{t("files", { count: formatNumber(location.fileCount) })}</span>
                <Button size="sm" variant="ghost" onClick={() => void searchState.indexActions.removeLocation(location.path)}>
                  {t("remove")}
                </Button>
              </li>
            ))}
          </ul>
        )}
        <TextAdd placeholder={t("addPlaceholder")} label={t("addLabel")} button={t("add")} onAdd={(path) => searchState.indexActions.addLocation(path)} />
      </Box>
      <Switch
        label={t("contentIndexing")}
        description={t("contentHelp")}
        checked={search.contentIndexing}
        onCheckedChange={(on) => reloadAfter((draft) => void (draft.search.contentIndexing = on))}
      />
      <Box title={t("exclusions")}>
        <p className="text-sm text-tertiary">{t("exclusionsHelp")}</p>
        <div className="flex flex-wrap gap-1.5">
          {search.exclusionPatterns.map((pattern, index) => (
            <span key={`${pattern}-${index}`} className="inline-flex h-6 items-center gap-1 rounded-full bg-subtle pr-1 pl-2.5 font-mono text-xs text-primary">
              {pattern}
              <IconButton
                icon="close"
                size="sm"
                className="size-4"
                label={t("removePattern", { pattern })}
                onClick={() => void change((draft) => void (draft.search.exclusionPatterns = withoutPattern(draft.search.exclusionPatterns, pattern)))}
              />
            </span>
          ))}
        </div>
        <TextAdd
          placeholder={t("patternPlaceholder")}
          button={t("addPattern")}
          onAdd={(pattern) => {
            void change((draft) => void (draft.search.exclusionPatterns = withPattern(draft.search.exclusionPatterns, pattern)));
            return true;
          }}
        />
      </Box>
      <Maintenance />
      <Box title={t("recents")}>
        <Switch
          label={t("trackRecents")}
          checked={settings.recents.trackRecentFiles}
          onCheckedChange={(on) => void change((draft) => void (draft.recents.trackRecentFiles = on))}
        />
        <div>
          <Button
            size="sm"
            onClick={() =>
              void api.clear_recents().then(
                () => useBrowserStore.getState().refreshRecents(),
                () => undefined,
              )
            }
          >
            {t("clearRecentItems")}
          </Button>
        </div>
        <Switch
          label={t("keepRecentSearches")}
          checked={search.keepRecentSearches}
          onCheckedChange={(on) => void change((draft) => void (draft.search.keepRecentSearches = on))}
        />
        <div className="flex items-center gap-2">
          <Button
            size="sm"
            onClick={async () => {
              if (await searchState.clearRecentSearches()) {
                notices.getState().push({ title: t("recentSearchesCleared"), tone: "info", durationMs: CLEARED_MS, force: true });
              }
            }}
          >
            {t("clearRecentSearches")}
          </Button>
          <span className="text-sm text-tertiary tabular-nums">{t("recentSearchCount", { count: formatNumber(recentCount) })}</span>
        </div>
      </Box>
      <Callout tone="info" title={t("privacyTitle")}>
        {t("privacy")}
      </Callout>
    </div>
  );
}
