// The content view: one 64 px row per item with its kind, facts and date lines, and the
// modification date on the right when there is room.

import { useVirtualizer } from "@tanstack/react-virtual";
import { useMemo, useRef } from "react";
import { cellText, formatEntryDate } from "../model/cells";
import type { ListingEntry } from "../model/entry";
import { CONTENT_ROW_HEIGHT, GROUP_HEADER_PX } from "../model/geometry";
import { contentLines } from "../model/itemLines";
import type { BrowserTab } from "../model/tab";
import { CONTENT_STEPS } from "../model/viewKeys";
import { entryRows, rowEntries } from "../model/viewRows";
import { cn } from "../ui/cn";
import { FolderViewRoot } from "./FolderViewRoot";
import { GroupHeader } from "./GroupHeader";
import { ContentItem } from "./ItemCells";
import { useCellContext, useFolderView, useFollowActive, useMountTime } from "./useFolderView";
import { useScrollMemory } from "./useScrollMemory";
import { useViewport } from "./useViewport";

const OVERSCAN = 6;
/** Below this width the date column gives its room to the name. */
const DATE_MIN_VIEW_WIDTH = 560;

export function ContentView({ tab, entries }: { tab: BrowserTab; entries: ListingEntry[] }) {
  const scrollRef = useRef<HTMLDivElement>(null);
  const viewport = useViewport(scrollRef);
  const now = useMountTime();
  const rows = useMemo(() => entryRows(entries, tab.groupBy, tab.collapsedGroups, now), [entries, tab.groupBy, tab.collapsedGroups, now]);
  const display = useMemo(() => rowEntries(rows), [rows]);
  const context = useCellContext(tab, now);
  const view = useFolderView(tab, display, CONTENT_STEPS, context);
  useScrollMemory(scrollRef, tab, entries.length > 0 && !tab.streaming);

  const virtualizer = useVirtualizer({
    count: rows.length,
    getScrollElement: () => scrollRef.current,
    estimateSize: (index) => (rows[index]?.kind === "group" ? GROUP_HEADER_PX : CONTENT_ROW_HEIGHT),
    overscan: OVERSCAN,
  });
  useFollowActive(tab.activeId, (id) => {
    const index = rows.findIndex((row) => row.kind !== "group" && row.id === id);
    if (index >= 0) virtualizer.scrollToIndex(index, { align: "auto" });
  });

  const showDate = viewport.width >= DATE_MIN_VIEW_WIDTH;

  return (
    <FolderViewRoot tab={tab} testId="content-view" scrollRef={scrollRef} itemCount={display.length} view={view}>
      <div className="relative" style={{ height: virtualizer.getTotalSize() }}>
        {virtualizer.getVirtualItems().map((item) => {
          const row = rows[item.index];
          if (!row) return null;
          return (
            <div
              key={item.key}
              className={cn("absolute inset-x-2", row.kind !== "group" && "border-b border-border-subtle")}
              style={{ height: row.kind === "group" ? GROUP_HEADER_PX : CONTENT_ROW_HEIGHT, transform: `translateY(${item.start}px)` }}
            >
              {row.kind === "group" ? (
                <GroupHeader tabId={tab.id} row={row} />
              ) : (
                <ContentItem
                  entry={row}
                  label={cellText(row, "name", context)}
                  selected={view.selected.has(row.id)}
                  active={tab.activeId === row.id}
                  showCheckbox={view.showCheckboxes}
                  handlers={view.handlers}
                  lines={contentLines(row)}
                  date={formatEntryDate(row.modifiedMs, tab.relativeDates, now)}
                  showDate={showDate}
                />
              )}
            </div>
          );
        })}
      </div>
    </FolderViewRoot>
  );
}
