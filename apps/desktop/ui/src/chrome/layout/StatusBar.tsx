// The footer of the window: the active tab's summary on the left; zoom, view, sort and group,
// sync and the settings' saving state on the right.

import { useState } from "react";
import type { ListingEntry } from "../../model/entry";
import { shownEntries } from "../../model/sortEntries";
import type { BrowserTab } from "../../model/tab";
import type { ViewMode } from "../../model/viewPrefs";
import { translate } from "../../i18n/translate";
import { JobStatusButton } from "../../features/operations";
import { useProvidersStore, visibleRoots } from "../../providers";
import { useBrowserStore } from "../../stores/browserStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { useWindowStore } from "../../stores/windowStore";
import { cn } from "../../ui/cn";
import { IconButton } from "../../ui/IconButton";
import { viewLabel } from "../../features/settings";
import { useActiveTab } from "../../views/navigation";
import { statusSummary } from "../statusSummary";
import { BREAKPOINTS } from "../../model/toolbarItems";
import { measureFolder } from "./folderSize";

const WIDTH_SYNC = 1024;
const ZOOMABLE = new Set<ViewMode>(["icons", "tiles", "gallery"]);
const NO_SIZES: Record<string, number> = {};
const NO_ENTRIES: ListingEntry[] = [];

function Badge({ children, title }: { children: string; title?: string }) {
  return (
    <span title={title} className="rounded-xs bg-subtle px-1.5 leading-4 text-secondary">
      {children}
    </span>
  );
}

function useVisible(tab: BrowserTab | undefined) {
  const platform = useBrowserStore((state) => state.platform);
  const showHidden = useSettingsStore((state) => state.settings?.views?.showHidden ?? false);
  const showProtected = useSettingsStore((state) => state.settings?.views?.showProtectedOsFiles ?? false);
  return shownEntries(tab?.entries ?? NO_ENTRIES, showHidden, showProtected, platform);
}

function Summary({ tab }: { tab: BrowserTab | undefined }) {
  const visible = useVisible(tab);
  const driveCount = useProvidersStore((state) => state.drives.length);
  const cloudCount = useProvidersStore((state) => visibleRoots(state.cloudRoots).length);
  const networkCount = useProvidersStore((state) => state.networkDiscovery?.resources.length ?? 0);
  const summary = statusSummary({
    provider: tab?.location.provider ?? null,
    loading: tab?.loading ?? false,
    failed: Boolean(tab?.error),
    visible,
    selection: tab?.selection ?? [],
    folderSizes: tab?.folderSizes ?? NO_SIZES,
    driveCount,
    cloudCount,
    networkCount,
  });
  return (
    <div className="flex min-w-0 items-center gap-2">
      <span
        aria-hidden="true"
        className={cn("size-2 shrink-0 rounded-full", tab?.loading ? "animate-pulse bg-accent" : tab?.error ? "bg-danger" : "bg-success")}
      />
      <span aria-live="polite" className="truncate" data-testid="status-summary">
        {summary.text}
      </span>
      {tab && summary.sizeUnknownFolder && <CalculateSize key={summary.sizeUnknownFolder} tabId={tab.id} path={summary.sizeUnknownFolder} />}
    </div>
  );
}

function CalculateSize({ tabId, path }: { tabId: string; path: string }) {
  const [running, setRunning] = useState(false);
  return (
    <button
      type="button"
      disabled={running}
      className="rounded-xs px-1.5 leading-4 text-accent hover:bg-hover disabled:text-tertiary"
      onClick={() => {
        setRunning(true);
        void measureFolder(tabId, path).finally(() => setRunning(false));
      }}
    >
      {translate(running ? "browser.status.folderSizePending" : "browser.status.folderSize")}
    </button>
  );
}

function ViewFacts({ tab, width }: { tab: BrowserTab; width: number }) {
  const activeView = useSettingsStore((state) => state.settings?.shell?.activeView);
  const zoomView = useBrowserStore((state) => state.zoomView);
  const provider = tab.location.provider;
  if (provider !== "local" && provider !== "archive") {
    if (provider === "trash" || !activeView) return null;
    const name = viewLabel(activeView);
    return (
      <span className="flex items-center gap-1">
        {translate("status.view")}: <Badge>{name}</Badge>
      </span>
    );
  }
  if (width < BREAKPOINTS.sm) return null;
  const zoomText = tab.viewMode === "gallery" ? `${Math.round(tab.galleryZoom * 100)} %` : translate(`browser.status.iconSize.${tab.iconSize}`);
  const group = tab.groupBy !== "none" ? translate(`browser.group.${tab.groupBy}`) : null;
  return (
    <>
      {ZOOMABLE.has(tab.viewMode) && (
        <span className="flex items-center">
          <IconButton icon="minus" size="sm" label={translate("browser.status.zoomOut")} className="size-5" onClick={() => zoomView(tab.id, "out")} />
          <span className="min-w-12 text-center tabular-nums">{zoomText}</span>
          <IconButton icon="plus" size="sm" label={translate("browser.status.zoomIn")} className="size-5" onClick={() => zoomView(tab.id, "in")} />
        </span>
      )}
      <Badge>{viewLabel(tab.viewMode)}</Badge>
      {width >= BREAKPOINTS.md && (
        <span>
          {translate(`browser.sort.${tab.sortKey}`)} {tab.sortDir === "asc" ? "↑" : "↓"}
        </span>
      )}
      {width >= WIDTH_SYNC && group && <Badge title={translate("browser.status.grouped", { group })}>{group}</Badge>}
    </>
  );
}

export function StatusBar() {
  const tab = useActiveTab();
  const width = useWindowStore((state) => state.innerWidth);
  const saving = useSettingsStore((state) => state.saving);
  const showSync = useSettingsStore((state) => state.settings?.views?.showSyncNotifications !== false);
  return (
    <footer
      aria-label={translate("status.label")}
      data-region="status"
      data-testid="status-bar"
      className="flex h-(--statusbar-height) shrink-0 items-center gap-3 border-t border-border-subtle bg-titlebar px-3 text-xs text-secondary"
    >
      <Summary tab={tab} />
      <div className="ml-auto flex shrink-0 items-center gap-3">
        {tab && <ViewFacts tab={tab} width={width} />}
        {showSync && width >= WIDTH_SYNC && <span>{translate("status.syncIdle")}</span>}
        <span aria-live="polite">{translate(saving ? "status.saving" : "status.saved")}</span>
        <JobStatusButton />
      </div>
    </footer>
  );
}
