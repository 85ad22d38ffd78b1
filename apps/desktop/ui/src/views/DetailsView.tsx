// The details view: one virtualised row per item under a sortable, resizable header; rows
// of group headers when grouped.

import { useVirtualizer } from "@tanstack/react-virtual";
import { memo, useEffect, useMemo, useRef, useState } from "react";
import { translate } from "../i18n/translate";
import { cellText, type CellContext } from "../model/cells";
import { columnSpec, reflowColumns, shownColumns, type ColumnId, type DetailsColumn } from "../model/columns";
import type { ListingEntry } from "../model/entry";
import { detailsPageStep, detailsRowHeight } from "../model/geometry";
import { detailsSteps } from "../model/viewKeys";
import { entryRows, rowEntries, type EntryRow, type GroupRow } from "../model/viewRows";
import type { BrowserTab } from "../model/tab";
import { useBrowserStore } from "../stores/browserStore";
import { useSettingsStore } from "../stores/settingsStore";
import { cn } from "../ui/cn";
import { fitWidth } from "./columnFit";
import { DETAILS_HEADER_PX, DetailsHeader } from "./DetailsHeader";
import { GroupHeader } from "./GroupHeader";
import { FolderLabel, ItemCheckbox, OnlineOnlyPill } from "./ItemCells";
import { itemStateClass, useItemFrame, type ItemHandlers } from "./itemFrame";
import { ItemIcon } from "./ItemIcon";
import { currentFolderMarks } from "../features/dnd";
import { TagDots } from "./TagDots";
import { useCellContext, useFolderView, useFollowActive, useMountTime } from "./useFolderView";
import { useScrollMemory } from "./useScrollMemory";
import { MarqueeBox, TypeAheadBox } from "./ViewOverlays";

const OVERSCAN = 6;

interface RowProps {
  entry: ListingEntry;
  columns: DetailsColumn[];
  widths: Record<string, number>;
  nameWidth: number;
  selected: boolean;
  active: boolean;
  context: CellContext;
  showCheckbox: boolean;
  handlers: ItemHandlers;
}

const DetailsRow = memo(function DetailsRow(props: RowProps) {
  const { entry, columns, widths, nameWidth, selected, active, context, handlers } = props;
  const broken = entry.link?.broken || entry.link?.loopDetected;
  const frame = useItemFrame(entry, selected, handlers);
  return (
    <div
      role="row"
      {...frame}
      className={cn("flex h-full items-center rounded-sm text-md text-primary [contain:layout_paint]", itemStateClass(selected, active))}
    >
      {columns.map((column) => {
        const width = column.id === "name" ? nameWidth : (widths[column.id] ?? column.width);
        const text = cellText(entry, column.id, context);
        if (column.id === "name") {
          return (
            <div key="name" role="gridcell" className="flex shrink-0 items-center gap-2 px-2" style={{ width }}>
              <ItemCheckbox entry={entry} label={text} selected={selected} showCheckbox={props.showCheckbox} handlers={handlers} />
              <ItemIcon entry={entry} />
              <span data-item-label="" className="min-w-0 truncate" title={text}>
                {text}
              </span>
              <TagDots tags={entry.tags} />
              {broken && (
                <span
                  className="shrink-0 rounded-xs bg-danger-soft px-1 text-xs text-danger"
                  title={entry.link?.detail || translate("getInfo.shortcutBrokenHint")}
                >
                  {translate("getInfo.shortcutBroken")}
                </span>
              )}
              <FolderLabel entry={entry} />
              <OnlineOnlyPill path={entry.id} />
            </div>
          );
        }
        if (column.id === "tags" && entry.tags?.length) {
          return (
            <div key="tags" role="gridcell" title={text} className="flex shrink-0 items-center gap-1.5 px-2 text-secondary" style={{ width }}>
              <TagDots tags={entry.tags} />
              <span className="min-w-0 truncate">{text}</span>
            </div>
          );
        }
        return (
          <div
            key={column.id}
            role="gridcell"
            title={text}
            className={cn("shrink-0 truncate px-2 text-secondary tabular-nums", columnSpec(column.id)?.align === "right" && "text-right")}
            style={{ width }}
          >
            {text}
          </div>
        );
      })}
    </div>
  );
});

/** The group of the first row in sight, unless that row is a header itself. */
function groupAbove(rows: EntryRow[], items: { index: number; end: number }[], scrollTop: number): GroupRow | null {
  const first = items.find((item) => item.end > scrollTop);
  if (!first || rows[first.index]?.kind === "group") return null;
  for (let index = first.index - 1; index >= 0; index -= 1) {
    const row = rows[index];
    if (row.kind === "group") return row;
  }
  return null;
}

export function DetailsView({ tab, entries }: { tab: BrowserTab; entries: ListingEntry[] }) {
  const density = useSettingsStore((state) => state.settings?.appearance?.density);
  const store = useBrowserStore.getState();
  const rowHeight = detailsRowHeight(density);
  const now = useMountTime();
  const scrollRef = useRef<HTMLDivElement>(null);
  const [viewportWidth, setViewportWidth] = useState(0);
  const [liveWidths, setLiveWidths] = useState<Record<string, number>>({});

  const rows = useMemo(() => entryRows(entries, tab.groupBy, tab.collapsedGroups, now), [entries, tab.groupBy, tab.collapsedGroups, now]);
  const displayEntries = useMemo(() => rowEntries(rows), [rows]);

  const shown = useMemo(() => shownColumns(tab.columns), [tab.columns]);
  const storedWidths = useMemo(() => {
    const stored: Record<string, number> = {};
    for (const column of tab.columns) stored[column.id] = column.width;
    return { ...stored, ...liveWidths };
  }, [tab.columns, liveWidths]);
  const { name: nameWidth, widths } = useMemo(() => reflowColumns(shown, storedWidths, viewportWidth), [shown, storedWidths, viewportWidth]);
  const rowWidth = nameWidth + shown.reduce((sum, column) => sum + (column.id === "name" ? 0 : widths[column.id]), 0);

  useEffect(() => {
    const element = scrollRef.current;
    if (!element) return;
    const observer = new ResizeObserver(() => setViewportWidth(element.clientWidth));
    observer.observe(element);
    setViewportWidth(element.clientWidth);
    return () => observer.disconnect();
  }, []);

  useScrollMemory(scrollRef, tab, entries.length > 0 && !tab.streaming);

  const virtualizer = useVirtualizer({
    count: rows.length,
    getScrollElement: () => scrollRef.current,
    estimateSize: () => rowHeight,
    overscan: OVERSCAN,
    scrollPaddingStart: DETAILS_HEADER_PX,
    paddingStart: 0,
  });

  useFollowActive(tab.activeId, (id) => {
    const index = rows.findIndex((row) => row.kind !== "group" && row.id === id);
    if (index >= 0) virtualizer.scrollToIndex(index, { align: "auto" });
  });

  const context = useCellContext(tab, now);
  const pageStep = detailsPageStep(rowHeight);
  const steps = useMemo(() => detailsSteps(pageStep), [pageStep]);
  const view = useFolderView(tab, displayEntries, steps, context);

  const stickyGroup = groupAbove(rows, virtualizer.getVirtualItems(), virtualizer.scrollOffset ?? 0);

  const fit = (ids: ColumnId[]) => {
    const fitted = new Map(
      ids.map((id) => [
        id,
        fitWidth(
          id,
          translate(`browser.columns.${id}`).toUpperCase(),
          entries.map((entry) => cellText(entry, id, context)),
        ),
      ]),
    );
    store.setColumns(
      tab.id,
      tab.columns.map((column) => ({ ...column, width: fitted.get(column.id) ?? column.width })),
    );
  };

  return (
    <div className="relative flex min-h-0 flex-1 flex-col">
      <div
        ref={scrollRef}
        role="grid"
        aria-label={tab.title}
        aria-multiselectable="true"
        aria-rowcount={entries.length}
        aria-busy={tab.streaming}
        tabIndex={0}
        data-testid="details-view"
        data-view="details"
        data-tab-view={tab.id}
        {...currentFolderMarks(tab.location, tab.id)}
        className="min-h-0 flex-1 overflow-auto outline-none focus-visible:ring-2 focus-visible:ring-accent focus-visible:ring-inset"
        onKeyDown={view.onKeyDown}
        onPointerDown={view.onPointerDown}
      >
        <div style={{ width: rowWidth, minWidth: "100%" }}>
          <DetailsHeader
            columns={tab.columns}
            shown={shown}
            widths={widths}
            nameWidth={nameWidth}
            sortKey={tab.sortKey}
            sortDir={tab.sortDir}
            onSort={(key) => store.setSort(tab.id, key)}
            onResizeLive={(id, width) =>
              setLiveWidths((current) => {
                const next = { ...current };
                if (width === null) delete next[id];
                else next[id] = width;
                return next;
              })
            }
            onResizeDone={(id, width) =>
              store.setColumns(
                tab.id,
                tab.columns.map((column) => (column.id === id ? { ...column, width } : column)),
              )
            }
            onFit={fit}
            onColumns={(columns) => store.setColumns(tab.id, columns)}
          />
          <div className="relative px-1" style={{ height: virtualizer.getTotalSize() }}>
            {virtualizer.getVirtualItems().map((item) => {
              const row = rows[item.index];
              return (
                <div key={item.key} className="absolute inset-x-1" style={{ height: rowHeight, transform: `translateY(${item.start}px)` }}>
                  {row.kind === "group" ? (
                    <GroupHeader tabId={tab.id} row={row} />
                  ) : (
                    <DetailsRow
                      entry={row}
                      columns={shown}
                      widths={widths}
                      nameWidth={nameWidth - 8}
                      selected={view.selected.has(row.id)}
                      active={tab.activeId === row.id}
                      context={context}
                      showCheckbox={view.showCheckboxes}
                      handlers={view.handlers}
                    />
                  )}
                </div>
              );
            })}
          </div>
        </div>
      </div>
      {stickyGroup && (
        <div className="absolute inset-x-1 bg-content shadow-(--shadow-sm)" style={{ top: DETAILS_HEADER_PX, height: rowHeight }} data-testid="sticky-group">
          <GroupHeader tabId={tab.id} row={stickyGroup} />
        </div>
      )}
      <MarqueeBox rect={view.marquee} />
      <TypeAheadBox text={view.typed} />
    </div>
  );
}
