// The gallery's timeline: bucket headers and rows of cards, virtualised, with the folder
// views' keys and mouse.

import { useVirtualizer } from "@tanstack/react-virtual";
import { memo, useEffect, useMemo, useRef, useState } from "react";
import { formatBytes, formatDateTime } from "../../i18n/format";
import { translate } from "../../i18n/translate";
import type { ListingEntry } from "../../model/entry";
import type { BrowserTab } from "../../model/tab";
import { GALLERY_STEPS } from "../../model/viewKeys";
import { cn } from "../../ui/cn";
import { SpinnerRing } from "../../ui/Feedback";
import { ItemCheckbox } from "../../views/ItemCells";
import { ItemIcon } from "../../views/ItemIcon";
import { useItemFrame, type ItemHandlers } from "../../views/itemFrame";
import { useCellContext, useFolderView, useFollowActive, useMountTime } from "../../views/useFolderView";
import { BUCKET_HEADER_PX, CARD_ROW_PX, entryDate, galleryBuckets, galleryColumns, galleryRows, type Bucket } from "./galleryModel";

const OVERSCAN_ROWS = 4;
const MONTH = { month: "long", year: "numeric" } as const;

const bucketLabel = (bucket: Bucket) => (bucket.labelKey ? translate(bucket.labelKey) : formatDateTime(bucket.monthOf ?? 0, undefined, MONTH));

interface CardProps {
  entry: ListingEntry;
  selected: boolean;
  active: boolean;
  rotating: boolean;
  showCheckbox: boolean;
  handlers: ItemHandlers;
}

const Card = memo(function Card({ entry, selected, active, rotating, showCheckbox, handlers }: CardProps) {
  const frame = useItemFrame(entry, selected, handlers);
  const date = entryDate(entry);
  const dateText = date === undefined ? "—" : formatDateTime(date, undefined, { dateStyle: "medium" });
  return (
    <div
      role="gridcell"
      {...frame}
      data-gallery-card=""
      className={cn(
        "relative flex h-[172px] w-[178px] shrink-0 flex-col gap-1 rounded-lg border border-transparent p-1.5 data-[cut]:opacity-55",
        selected ? "bg-accent-soft" : "hover:bg-hover",
        active && "ring-2 ring-accent",
      )}
    >
      <div className="flex h-[118px] items-center justify-center overflow-hidden rounded-md bg-subtle">
        {rotating ? <SpinnerRing className="size-6" /> : <ItemIcon entry={entry} size={112} />}
      </div>
      {showCheckbox && (
        <span className="absolute top-2.5 left-2.5">
          <ItemCheckbox entry={entry} label={entry.name} selected={selected} showCheckbox handlers={handlers} />
        </span>
      )}
      <span className="truncate text-sm font-medium text-primary" title={entry.name}>
        {entry.name}
      </span>
      <span className="truncate text-xs text-tertiary tabular-nums">
        {entry.size !== undefined && entry.kind !== "folder" ? `${dateText} · ${formatBytes(entry.size)}` : dateText}
      </span>
    </div>
  );
});

export function GalleryTimeline({ tab, rotating }: { tab: BrowserTab; rotating: readonly string[] }) {
  const scrollRef = useRef<HTMLDivElement>(null);
  const [width, setWidth] = useState(0);
  const now = useMountTime();
  useEffect(() => {
    const element = scrollRef.current;
    if (!element) return;
    const observer = new ResizeObserver(() => setWidth(element.clientWidth));
    observer.observe(element);
    setWidth(element.clientWidth);
    return () => observer.disconnect();
  }, []);
  const columns = galleryColumns(width);
  const buckets = useMemo(() => galleryBuckets(tab.entries, now), [tab.entries, now]);
  const rows = useMemo(() => galleryRows(buckets, columns), [buckets, columns]);
  const ordered = useMemo(() => buckets.flatMap((bucket) => bucket.entries), [buckets]);
  const context = useCellContext(tab, now);
  const view = useFolderView(tab, ordered, GALLERY_STEPS, context);
  const virtualizer = useVirtualizer({
    count: rows.length,
    getScrollElement: () => scrollRef.current,
    estimateSize: (index) => (rows[index].kind === "header" ? BUCKET_HEADER_PX : CARD_ROW_PX),
    overscan: OVERSCAN_ROWS,
  });
  useFollowActive(tab.activeId, (id) => {
    const index = rows.findIndex((row) => row.kind === "cards" && row.entries.some((entry) => entry.id === id));
    if (index >= 0) virtualizer.scrollToIndex(index, { align: "auto" });
  });
  return (
    <div
      ref={scrollRef}
      role="grid"
      aria-label={translate("gallery.title")}
      aria-multiselectable="true"
      tabIndex={0}
      data-testid="gallery-grid"
      data-columns={columns}
      data-tab-view={tab.id}
      className="min-h-0 flex-1 overflow-auto px-2 outline-none focus-visible:ring-2 focus-visible:ring-accent focus-visible:ring-inset"
      onKeyDown={view.onKeyDown}
      onPointerDown={view.onPointerDown}
    >
      <div className="relative" style={{ height: virtualizer.getTotalSize() }}>
        {virtualizer.getVirtualItems().map((item) => {
          const row = rows[item.index];
          return (
            <div key={item.key} className="absolute inset-x-0" style={{ height: item.size, transform: `translateY(${item.start}px)` }}>
              {row.kind === "header" ? (
                <div role="row" className="flex h-full items-end gap-2 px-1 pb-1" data-bucket={row.bucket.key}>
                  <h3 className="text-sm font-semibold text-primary">{bucketLabel(row.bucket)}</h3>
                  <span className="rounded-full bg-subtle px-1.5 text-xs text-tertiary tabular-nums">{row.bucket.entries.length}</span>
                </div>
              ) : (
                <div role="row" className="flex gap-2.5 py-1.5">
                  {row.entries.map((entry) => (
                    <Card
                      key={entry.id}
                      entry={entry}
                      selected={view.selected.has(entry.id)}
                      active={tab.activeId === entry.id}
                      rotating={rotating.includes(entry.id)}
                      showCheckbox={view.showCheckboxes}
                      handlers={view.handlers}
                    />
                  ))}
                </div>
              )}
            </div>
          );
        })}
      </div>
      <span className="sr-only" aria-live="polite">
        {translate("gallery.selectedCount", { count: tab.selection.length })}
      </span>
    </div>
  );
}
