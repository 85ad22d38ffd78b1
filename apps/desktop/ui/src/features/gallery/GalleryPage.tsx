// The gallery tab: its header and item buttons, the sources bar, the panel of gallery folders
// and the body (error, loading, empty or the timeline).

import { useEffect, useState } from "react";
import { registeredAction } from "../../actions/registry";
import { formatNumber } from "../../i18n/format";
import { translate } from "../../i18n/translate";
import type { GallerySource } from "../../ipc/generated/records";
import type { BrowserTab } from "../../model/tab";
import { useBrowserStore } from "../../stores/browserStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { Button } from "../../ui/Button";
import { cn } from "../../ui/cn";
import { EmptyState, Spinner } from "../../ui/Feedback";
import { Icon } from "../../ui/Icon";
import { IconButton } from "../../ui/IconButton";
import { GalleryRotateButtons, usePreviews } from "../preview";
import { searchState, useSearchStore } from "../search";
import { galleryLocation, readGalleryPath, type GalleryFilter } from "./galleryModel";
import { GalleryTimeline } from "./GalleryTimeline";

const t = (key: string, values?: Record<string, unknown>) => translate(`gallery.${key}`, values);

function sourceName(source: GallerySource): string {
  const name = source.label || source.path;
  return source.isDefault ? t("defaultSource", { name }) : name;
}

function AddFolderField({ onAdded, primary }: { onAdded: () => void; primary?: boolean }) {
  const [text, setText] = useState("");
  const [busy, setBusy] = useState(false);
  const add = async () => {
    if (!text.trim()) return;
    setBusy(true);
    const added = await searchState.galleryActions.add(text.trim());
    setBusy(false);
    if (!added) return;
    setText("");
    onAdded();
  };
  return (
    <div className="flex items-center gap-2">
      <input
        value={text}
        placeholder={t("addPlaceholder")}
        aria-label={t("addLabel")}
        className="h-(--control-height) min-w-0 flex-1 rounded-md border border-border-subtle bg-surface px-2 text-md text-primary outline-none focus:border-accent"
        onChange={(event) => setText(event.target.value)}
        onKeyDown={(event) => event.key === "Enter" && void add()}
      />
      <Button variant={primary ? "primary" : "secondary"} disabled={busy || !text.trim()} onClick={() => void add()}>
        {t("add")}
      </Button>
    </div>
  );
}

export function GalleryPage({ tab }: { tab: BrowserTab }) {
  const state = useSearchStore((store) => store.tabs[tab.id]);
  const sources = useSearchStore((store) => store.gallerySources);
  const quickLookOn = useSettingsStore((store) => store.settings?.preview?.quickLookEnabled !== false);
  const [managing, setManaging] = useState(false);
  const rotatingPaths = usePreviews((previewState) => previewState.rotatingPaths);
  const store = useBrowserStore.getState();
  const filter = readGalleryPath(tab.location.path);

  useEffect(() => {
    if (!useSearchStore.getState().gallerySources.length) void searchState.loadGallerySources();
  }, []);

  const show = (next: GalleryFilter) =>
    void store.navigate(tab.id, galleryLocation(next, t("title")), { replace: true, recordRecent: false, recordSearch: false });
  const reload = () => void store.loadTab(tab.id, { preserveSelection: true, loadMemory: false, recordRecent: false, recordSearch: false });
  const toggleSource = (path: string) =>
    show({ ...filter, sources: filter.sources.includes(path) ? filter.sources.filter((item) => item !== path) : [...filter.sources, path] });
  const removeSource = async (path: string) => {
    if (!(await searchState.galleryActions.remove(path))) return;
    if (filter.sources.includes(path)) show({ ...filter, sources: filter.sources.filter((item) => item !== path) });
    else reload();
  };

  const targetId = tab.activeId ?? tab.selection[0] ?? null;
  const target = targetId ? tab.entries.find((entry) => entry.id === targetId) : undefined;

  const filtered = filter.sources.length > 0 || filter.recentOnly;
  let body;
  if (state?.error) {
    body = <EmptyState icon="image" title={t("title")} description={state.error} action={<Button onClick={reload}>{t("retry")}</Button>} />;
  } else if (tab.loading && !tab.entries.length) {
    body = (
      <div className="flex flex-1 items-center justify-center">
        <Spinner label={t("loading")} />
      </div>
    );
  } else if (!tab.entries.length) {
    body = (
      <div className="flex flex-1 flex-col items-center justify-center gap-3">
        <EmptyState
          icon="image"
          title={t(filtered ? "noMatchesTitle" : "emptyTitle")}
          description={t(filtered ? "noMatchesDescription" : "emptyDescription")}
        />
        <div className="w-[min(420px,80%)]">
          <AddFolderField primary onAdded={reload} />
        </div>
      </div>
    );
  } else body = <GalleryTimeline tab={tab} rotating={rotatingPaths} />;

  return (
    <div className="flex min-h-0 flex-1 flex-col" data-testid="gallery-view">
      <header className="flex flex-col gap-2 border-b border-border-subtle px-4 py-3">
        <div className="flex min-w-0 items-center gap-3">
          <span className="flex size-8 shrink-0 items-center justify-center rounded-md bg-accent-soft text-accent">
            <Icon name="image" />
          </span>
          <div className="flex min-w-0 flex-1 flex-col">
            <h2 className="truncate text-lg font-semibold text-primary">{t("title")}</h2>
            <p className="truncate text-sm text-tertiary">{`${t("subtitle")} · ${t("count", { count: formatNumber(tab.entries.length) })}`}</p>
          </div>
          <div className="flex shrink-0 flex-wrap items-center justify-end gap-1">
            <Button size="sm" variant={filter.recentOnly ? "primary" : "secondary"} onClick={() => show({ ...filter, recentOnly: !filter.recentOnly })}>
              {t(filter.recentOnly ? "recent" : "allTime")}
            </Button>
            <Button size="sm" variant="ghost" disabled={!target} onClick={() => target && void store.revealInFolder(target.id)}>
              {t("showInFolder")}
            </Button>
            <Button size="sm" variant="ghost" disabled={!target} onClick={() => target && void store.copyPaths(tab.id, [target.id])}>
              {t("copyPath")}
            </Button>
            <IconButton
              icon="eye"
              size="sm"
              label={translate("search.results.quickLook")}
              disabled={!target || !quickLookOn}
              onClick={() => target && void registeredAction("quickLook")?.run({ tabId: tab.id, paths: [target.id] })}
            />
            <GalleryRotateButtons entry={target ?? null} disabled={false} labels={[t("rotateLeft"), t("rotateRight")]} />
            <IconButton icon="refresh" size="sm" label={t("refresh")} onClick={reload} />
            <Button size="sm" variant={managing ? "subtle" : "ghost"} aria-expanded={managing} onClick={() => setManaging(!managing)}>
              {t("folders")}
            </Button>
          </div>
        </div>
        <div role="group" aria-label={t("sources")} className="flex flex-wrap items-center gap-1.5">
          <span className="text-sm text-secondary">{t("sourcesLabel")}</span>
          <button
            type="button"
            aria-pressed={!filter.sources.length}
            className="h-6 rounded-full border border-border-subtle px-2.5 text-xs text-primary aria-pressed:border-accent aria-pressed:bg-accent-soft aria-pressed:text-accent"
            onClick={() => show({ ...filter, sources: [] })}
          >
            {t("allSources")}
          </button>
          {sources.map((source) => (
            <button
              key={source.path}
              type="button"
              aria-pressed={filter.sources.includes(source.path)}
              title={source.exists ? source.path : `${source.path} — ${t("unavailable")}`}
              className={cn(
                "h-6 max-w-64 truncate rounded-full border border-border-subtle px-2.5 text-xs text-primary",
                "aria-pressed:border-accent aria-pressed:bg-accent-soft aria-pressed:text-accent",
                !source.exists && "opacity-55",
              )}
              onClick={() => toggleSource(source.path)}
            >
              {source.exists ? sourceName(source) : `${sourceName(source)} · ${t("unavailable")}`}
            </button>
          ))}
        </div>
        {managing && (
          <section aria-label={t("folders")} className="flex flex-col gap-2 rounded-lg border border-border-subtle bg-surface p-3">
            {sources.map((source) => (
              <div key={source.path} className="flex items-center gap-2 text-sm">
                <span className="min-w-0 flex-1 truncate text-primary">
                  {`${source.label || source.path} · ${source.path}${source.exists ? "" : ` · ${t("unavailable")}`}`}
                </span>
                {!source.isDefault && (
                  <Button size="sm" variant="ghost" onClick={() => void removeSource(source.path)}>
                    {t("remove")}
                  </Button>
                )}
              </div>
            ))}
            <AddFolderField onAdded={reload} />
            <div className="flex justify-end">
              <Button size="sm" onClick={() => setManaging(false)}>
                {t("done")}
              </Button>
            </div>
          </section>
        )}
      </header>
      {body}
    </div>
  );
}
