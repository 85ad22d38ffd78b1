// The virtualised grid the icons and tiles views share: rows of cells under group headers,
// the view's own movement keys and Ctrl + wheel zoom.

import { useVirtualizer } from "@tanstack/react-virtual";
import { useEffect, useMemo, useRef, type ReactNode } from "react";
import { cellText } from "../model/cells";
import type { ListingEntry } from "../model/entry";
import { GROUP_HEADER_PX } from "../model/geometry";
import type { BrowserTab } from "../model/tab";
import { VIEW_CAPABILITIES } from "../model/viewPrefs";
import { entryRows, gridRows, rowEntries } from "../model/viewRows";
import { gridSteps } from "../model/viewKeys";
import { FolderViewRoot } from "./FolderViewRoot";
import { GroupHeader } from "./GroupHeader";
import type { ItemBase } from "./ItemCells";
import { useCellContext, useFolderView, useFollowActive, useMountTime } from "./useFolderView";
import { useScrollMemory } from "./useScrollMemory";
import { useViewport } from "./useViewport";
import { useWheel } from "./useWheel";

export interface GridLayout {
  columns: number;
  cellWidth: number;
  rowPitch: number;
  padding: number;
  gap: number;
  overscan: number;
  /** Row height that PageUp and PageDown count screens in. */
  pageRowHeight: number;
}

interface GridViewProps {
  tab: BrowserTab;
  entries: ListingEntry[];
  testId: string;
  layoutFor: (viewportWidth: number) => GridLayout;
  renderCell: (args: ItemBase, layout: GridLayout) => ReactNode;
  /** Draws no group headers: an opened stack shows its entries alone. */
  ungrouped?: boolean;
}

export function GridView({ tab, entries, testId, layoutFor, renderCell, ungrouped = false }: GridViewProps) {
  const scrollRef = useRef<HTMLDivElement>(null);
  const viewport = useViewport(scrollRef);
  const now = useMountTime();
  const layout = layoutFor(viewport.width);
  const grouping = !ungrouped && VIEW_CAPABILITIES[tab.viewMode].grouping ? tab.groupBy : "none";
  const rows = useMemo(() => entryRows(entries, grouping, tab.collapsedGroups, now), [entries, grouping, tab.collapsedGroups, now]);
  const grid = useMemo(() => gridRows(rows, layout.columns), [rows, layout.columns]);
  const display = useMemo(() => rowEntries(rows), [rows]);
  const context = useCellContext(tab, now);
  const steps = useMemo(
    () => gridSteps(layout.columns, Math.floor(viewport.height / layout.pageRowHeight)),
    [layout.columns, viewport.height, layout.pageRowHeight],
  );
  const view = useFolderView(tab, display, steps, context);
  useWheel(scrollRef, tab.id, { zoom: true, sideways: false });
  useScrollMemory(scrollRef, tab, entries.length > 0 && !tab.streaming);

  const virtualizer = useVirtualizer({
    count: grid.length,
    getScrollElement: () => scrollRef.current,
    estimateSize: (index) => (grid[index]?.kind === "group" ? GROUP_HEADER_PX : layout.rowPitch),
    overscan: layout.overscan,
    paddingStart: layout.padding,
    paddingEnd: layout.padding,
  });
  useEffect(() => virtualizer.measure(), [virtualizer, layout.rowPitch, layout.columns, grid]);

  useFollowActive(tab.activeId, (id) => {
    const index = grid.findIndex((row) => row.kind === "items" && row.entries.some((entry) => entry.id === id));
    if (index >= 0) virtualizer.scrollToIndex(index, { align: "auto" });
  });

  return (
    <FolderViewRoot tab={tab} testId={testId} scrollRef={scrollRef} itemCount={display.length} view={view}>
      <div className="relative" style={{ height: virtualizer.getTotalSize() }}>
        {virtualizer.getVirtualItems().map((item) => {
          const row = grid[item.index];
          if (!row) return null;
          return (
            <div
              key={item.key}
              className="absolute flex"
              style={{
                left: layout.padding,
                right: layout.padding,
                height: row.kind === "group" ? GROUP_HEADER_PX : layout.rowPitch - layout.gap,
                transform: `translateY(${item.start}px)`,
                gap: layout.gap,
              }}
            >
              {row.kind === "group" ? (
                <GroupHeader tabId={tab.id} row={row} />
              ) : (
                row.entries.map((entry) =>
                  renderCell(
                    {
                      entry,
                      label: cellText(entry, "name", context),
                      selected: view.selected.has(entry.id),
                      active: tab.activeId === entry.id,
                      showCheckbox: view.showCheckboxes,
                      handlers: view.handlers,
                    },
                    layout,
                  ),
                )
              )}
            </div>
          );
        })}
      </div>
    </FolderViewRoot>
  );
}
