// The result grid: a virtualised list of rows with the name and the matched content marked,
// the folder, date, size, kind and tags of each hit.

import { useVirtualizer } from "@tanstack/react-virtual";
import { memo, useMemo, useRef } from "react";
import { formatBytes } from "../../i18n/format";
import { translate } from "../../i18n/translate";
import { cellText, type CellContext } from "../../model/cells";
import type { ListingEntry } from "../../model/entry";
import { detailsSteps } from "../../model/viewKeys";
import type { BrowserTab } from "../../model/tab";
import { useSettingsStore } from "../../stores/settingsStore";
import { cn } from "../../ui/cn";
import { MiddleCut } from "../../ui/MiddleCut";
import { itemStateClass, useItemFrame, type ItemHandlers } from "../../views/itemFrame";
import { ItemIcon } from "../../views/ItemIcon";
import { TagDots } from "../../views/TagDots";
import { useCellContext, useFolderView, useFollowActive, useMountTime } from "../../views/useFolderView";
import { highlightSegments } from "./highlight";
import type { ResultEntry } from "./resultEntries";
import type { ResultRow } from "./resultRows";

const OVERSCAN = 12;
const GROUP_ROW_PX = 26;
const resultRowHeight = (density: string | undefined) => (density === "compact" ? 26 : 30);

// Fixed width and share of the free width of each column.
const COLUMNS = [
  { id: "name", min: 190, grow: 1.3 },
  { id: "location", min: 150, grow: 1.1 },
  { id: "modified", min: 132, grow: 0 },
  { id: "size", min: 86, grow: 0 },
  { id: "kind", min: 120, grow: 0 },
  { id: "tags", min: 90, grow: 0.7 },
  { id: "matched", min: 170, grow: 1.3 },
] as const;

const TEMPLATE = COLUMNS.map((column) => (column.grow ? `minmax(${column.min}px, ${column.grow}fr)` : `${column.min}px`)).join(" ");
const MIN_WIDTH = COLUMNS.reduce((sum, column) => sum + column.min, 0);

function Marked({ text, terms }: { text: string; terms: string[] }) {
  return (
    <>
      {highlightSegments(text, terms).map((segment, index) =>
        segment.marked ? (
          <mark key={index} className="rounded-xs bg-accent-soft text-accent">
            {segment.text}
          </mark>
        ) : (
          segment.text
        ),
      )}
    </>
  );
}

interface RowProps {
  entry: ResultEntry;
  selected: boolean;
  active: boolean;
  terms: string[];
  context: CellContext;
  handlers: ItemHandlers;
}

const Row = memo(function Row({ entry, selected, active, terms, context, handlers }: RowProps) {
  const frame = useItemFrame(entry, selected, handlers);
  const name = cellText(entry, "name", context);
  const cell = "truncate px-2 text-secondary";
  return (
    <div
      role="row"
      {...frame}
      className={cn("grid h-full items-center rounded-sm text-md text-primary data-[cut]:opacity-60", itemStateClass(selected, active))}
      style={{ gridTemplateColumns: TEMPLATE }}
    >
      <div role="gridcell" className="flex min-w-0 items-center gap-2 px-2">
        <ItemIcon entry={entry} />
        <span data-item-label="" className="min-w-0 truncate" title={name}>
          <Marked text={name} terms={terms} />
        </span>
        <TagDots tags={entry.tags} />
      </div>
      <div role="gridcell" className="min-w-0 px-2 text-secondary">
        <MiddleCut text={entry.location.path} kind="path" />
      </div>
      <div role="gridcell" className={cn(cell, "tabular-nums")}>
        {cellText(entry, "modified", context)}
      </div>
      <div role="gridcell" className={cn(cell, "text-right tabular-nums")}>
        {entry.kind === "folder" || entry.size === undefined ? "—" : formatBytes(entry.size)}
      </div>
      <div role="gridcell" className={cell} title={entry.kindLabel}>
        {entry.kindLabel}
      </div>
      <div role="gridcell" className={cn(cell, "flex items-center gap-1.5")}>
        {entry.tags?.length ? (
          <>
            <TagDots tags={entry.tags} />
            <span className="min-w-0 truncate">{entry.tags.join(", ")}</span>
          </>
        ) : (
          "—"
        )}
      </div>
      <div role="gridcell" className={cell} title={entry.snippet}>
        {entry.snippet ? <Marked text={entry.snippet} terms={terms} /> : "—"}
      </div>
    </div>
  );
});

export function ResultGrid({ tab, rows, terms }: { tab: BrowserTab; rows: ResultRow[]; terms: string[] }) {
  const density = useSettingsStore((state) => state.settings?.appearance?.density);
  const rowHeight = resultRowHeight(density);
  const scrollRef = useRef<HTMLDivElement>(null);
  const now = useMountTime();
  const displayEntries = useMemo(() => rows.flatMap((row) => (row.kind === "entry" ? [row.entry] : [])), [rows]);
  const context = useCellContext(tab, now);
  const viewRows = Math.max(1, Math.floor((scrollRef.current?.clientHeight ?? 480) / rowHeight) - 1);
  const steps = useMemo(() => detailsSteps(viewRows), [viewRows]);
  const view = useFolderView(tab, displayEntries as ListingEntry[], steps, context);
  const virtualizer = useVirtualizer({
    count: rows.length,
    getScrollElement: () => scrollRef.current,
    estimateSize: (index) => (rows[index].kind === "group" ? GROUP_ROW_PX : rowHeight),
    overscan: OVERSCAN,
  });
  useFollowActive(tab.activeId, (id) => {
    const index = rows.findIndex((row) => row.kind === "entry" && row.entry.id === id);
    if (index >= 0) virtualizer.scrollToIndex(index, { align: "auto" });
  });
  return (
    <div
      ref={scrollRef}
      role="grid"
      aria-label={translate("search.results.label")}
      aria-multiselectable="true"
      aria-rowcount={displayEntries.length}
      tabIndex={0}
      data-testid="search-results"
      data-tab-view={tab.id}
      className="min-h-0 flex-1 overflow-auto outline-none focus-visible:ring-2 focus-visible:ring-accent focus-visible:ring-inset"
      onKeyDown={view.onKeyDown}
      onPointerDown={view.onPointerDown}
    >
      <div style={{ minWidth: MIN_WIDTH }}>
        <div
          role="row"
          className="sticky top-0 z-10 grid h-7 items-center border-b border-border-subtle bg-content px-1 text-xs font-semibold text-tertiary uppercase"
          style={{ gridTemplateColumns: TEMPLATE }}
        >
          {COLUMNS.map((column) => (
            <div key={column.id} role="columnheader" className={cn("truncate px-2", column.id === "size" && "text-right")}>
              {translate(`search.columns.${column.id}`)}
            </div>
          ))}
        </div>
        <div className="relative px-1" style={{ height: virtualizer.getTotalSize() }}>
          {virtualizer.getVirtualItems().map((item) => {
            const row = rows[item.index];
            return (
              <div key={item.key} className="absolute inset-x-1" style={{ height: item.size, transform: `translateY(${item.start}px)` }}>
                {row.kind === "group" ? (
                  <div role="row" className="flex h-full items-center gap-2 px-2 text-sm font-semibold text-secondary" data-group-row="">
                    <span className="truncate">{row.label || "—"}</span>
                    <span className="rounded-full bg-subtle px-1.5 text-xs text-tertiary">{row.count}</span>
                  </div>
                ) : (
                  <Row
                    entry={row.entry}
                    selected={view.selected.has(row.entry.id)}
                    active={tab.activeId === row.entry.id}
                    terms={terms}
                    context={context}
                    handlers={view.handlers}
                  />
                )}
              </div>
            );
          })}
        </div>
      </div>
    </div>
  );
}
