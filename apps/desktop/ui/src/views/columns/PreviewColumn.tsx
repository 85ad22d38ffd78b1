// The columns view's last column: the active item (else the first selected one) drawn by the
// preview renderer or as its icon, with its facts and what can be done with it.

import type { CSSProperties } from "react";
import { cellText, type CellContext } from "../../model/cells";
import type { ListingEntry } from "../../model/entry";
import type { BrowserTab } from "../../model/tab";
import type { SideListing } from "../../model/treeRows";
import { translateCount } from "../../i18n/format";
import { translate } from "../../i18n/translate";
import { useBrowserStore } from "../../stores/browserStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { Button } from "../../ui/Button";
import { Icon } from "../../ui/Icon";
import { Tooltip } from "../../ui/Tooltip";
import { previews, PreviewRenderer, usePreviewSlot } from "../../features/preview";
import { ItemIcon } from "../ItemIcon";

const PREVIEW_DEBOUNCE_MS = 120;

/** The item the preview column and the gallery show: the active one, else the first selected. */
export function shownItem(tab: BrowserTab, entries: ListingEntry[], listings?: ReadonlyMap<string, SideListing>): ListingEntry | null {
  const id = tab.activeId ?? tab.selection[0];
  if (!id) return null;
  const own = entries.find((entry) => entry.id === id);
  if (own || !listings) return own ?? null;
  for (const listing of listings.values()) {
    const found = listing.entries.find((entry) => entry.id === id);
    if (found) return found;
  }
  return null;
}

export function useQuickLookEnabled(tab: BrowserTab): boolean {
  const enabled = useSettingsStore((state) => state.settings?.preview?.quickLookEnabled !== false);
  return enabled && tab.location.provider !== "trash";
}

/** Selects the item alone and opens Quick Look on it. */
export function quickLookItem(tab: BrowserTab, entry: ListingEntry): void {
  useBrowserStore.getState().selectOnly(tab.id, entry.id);
  previews.getState().openQuickLook(tab.id);
}

const OPTIONAL_FACTS = [
  ["created", "browser.columns.created", (entry: ListingEntry) => entry.createdMs !== undefined],
  ["dimensions", "browser.columns.dimensions", (entry: ListingEntry) => Boolean(entry.dimensions)],
  ["duration", "browser.columns.duration", (entry: ListingEntry) => entry.durationMs !== undefined],
  ["tags", "browser.columns.tags", (entry: ListingEntry) => Boolean(entry.tags?.length)],
] as const;

interface PreviewColumnProps {
  tab: BrowserTab;
  entries: ListingEntry[];
  listings: ReadonlyMap<string, SideListing>;
  context: CellContext;
  style: CSSProperties;
}

export function PreviewColumn({ tab, entries, listings, context, style }: PreviewColumnProps) {
  const item = shownItem(tab, entries, listings);
  const previewable = item !== null && !item.missing && tab.location.provider !== "trash";
  const slot = usePreviewSlot("column-preview", previewable ? { path: item.id, modifiedMs: item.modifiedMs, size: item.size } : null, {
    debounceMs: PREVIEW_DEBOUNCE_MS,
  });
  const quickLook = useQuickLookEnabled(tab);
  return (
    <section
      className="absolute inset-y-0 left-0 flex flex-col bg-subtle/40"
      style={style}
      data-testid="preview-column"
      aria-label={translate("browser.sideViews.preview")}
    >
      <header className="flex h-8 shrink-0 items-center border-b border-border-subtle px-3 text-sm font-medium text-secondary">
        {translate("browser.sideViews.preview")}
      </header>
      {item ? (
        <div className="flex min-h-0 flex-1 flex-col gap-3 overflow-y-auto p-3">
          <div className="flex h-[200px] shrink-0 items-center justify-center overflow-hidden rounded-md bg-surface" data-testid="column-preview-box">
            {slot.status === "ready" && slot.document ? (
              <PreviewRenderer document={slot.document} variant="column" compact />
            ) : (
              <ItemIcon entry={item} size={160} />
            )}
          </div>
          <div className="min-w-0">
            <div className="truncate font-semibold text-primary" title={item.name} data-testid="column-preview-name">
              {cellText(item, "name", context)}
            </div>
            <div className="truncate text-sm text-secondary">{cellText(item, "kind", context)}</div>
          </div>
          <dl className="grid grid-cols-[auto_1fr] gap-x-3 gap-y-1 rounded-md border border-border-subtle p-2 text-sm">
            <Fact label={translate("browser.columns.size")} value={cellText(item, "size", context)} />
            <Fact label={translate("browser.columns.modified")} value={cellText(item, "modified", context)} />
            {OPTIONAL_FACTS.map(([column, label, present]) =>
              present(item) ? <Fact key={column} label={translate(label)} value={cellText(item, column, context)} /> : null,
            )}
            <Fact label={translate("browser.columns.path")} value={item.id} mono />
          </dl>
          <div className="flex flex-wrap gap-2">
            <Button size="sm" variant="primary" onClick={() => void useBrowserStore.getState().openEntry(tab.id, item)}>
              {translate("common.open")}
            </Button>
            <QuickLookButton enabled={quickLook} onClick={() => quickLookItem(tab, item)} />
            <Button size="sm" onClick={() => void useBrowserStore.getState().copyPaths(tab.id, [item.id])}>
              {translate("browser.sideViews.copyPath")}
            </Button>
          </div>
        </div>
      ) : (
        <div className="flex flex-1 flex-col items-center justify-center gap-2 px-4 text-center" data-testid="column-preview-empty">
          <Icon name="folder" size={40} className="text-tertiary" />
          <div className="font-semibold text-primary">{tab.title}</div>
          <p className="text-sm text-secondary">{translate("browser.sideViews.selectItem")}</p>
          <p className="text-xs text-tertiary">{translateCount("browser.status.items", entries.length)}</p>
        </div>
      )}
    </section>
  );
}

function Fact({ label, value, mono }: { label: string; value: string; mono?: boolean }) {
  return (
    <>
      <dt className="text-tertiary">{label}</dt>
      <dd className={mono ? "min-w-0 font-mono text-xs break-all text-primary" : "min-w-0 truncate text-primary"}>{value}</dd>
    </>
  );
}

export function QuickLookButton({ enabled, onClick }: { enabled: boolean; onClick: () => void }) {
  const button = (
    <Button size="sm" disabled={!enabled} onClick={onClick}>
      {translate("browser.sideViews.quickLook")}
    </Button>
  );
  if (enabled) return button;
  return (
    <Tooltip text={translate("browser.sideViews.quickLookOff")}>
      <span>{button}</span>
    </Tooltip>
  );
}
