// The list view: small icons flowing top to bottom in 236 px columns, virtualised by column;
// Shift + wheel scrolls sideways.

import { useVirtualizer } from "@tanstack/react-virtual";
import { useMemo, useRef } from "react";
import { cellText } from "../model/cells";
import type { ListingEntry } from "../model/entry";
import { LIST_COLUMN_WIDTH, LIST_ITEM_HEIGHT, listItemsPerColumn } from "../model/geometry";
import type { BrowserTab } from "../model/tab";
import { listSteps } from "../model/viewKeys";
import { FolderViewRoot } from "./FolderViewRoot";
import { ListItem } from "./ItemCells";
import { useCellContext, useFolderView, useFollowActive, useMountTime } from "./useFolderView";
import { useScrollMemory } from "./useScrollMemory";
import { useViewport } from "./useViewport";
import { useWheel } from "./useWheel";

const OVERSCAN = 1;
const LIST_PADDING = 4;

export function ListView({ tab, entries }: { tab: BrowserTab; entries: ListingEntry[] }) {
  const scrollRef = useRef<HTMLDivElement>(null);
  const viewport = useViewport(scrollRef);
  const now = useMountTime();
  const perColumn = listItemsPerColumn(viewport.height);
  const columnCount = Math.ceil(entries.length / perColumn);
  const context = useCellContext(tab, now);
  const steps = useMemo(() => listSteps(perColumn), [perColumn]);
  const view = useFolderView(tab, entries, steps, context);
  useWheel(scrollRef, tab.id, { zoom: false, sideways: true });
  useScrollMemory(scrollRef, tab, entries.length > 0 && !tab.streaming);

  const virtualizer = useVirtualizer({
    horizontal: true,
    count: columnCount,
    getScrollElement: () => scrollRef.current,
    estimateSize: () => LIST_COLUMN_WIDTH,
    overscan: OVERSCAN,
    paddingStart: LIST_PADDING,
    paddingEnd: LIST_PADDING,
  });
  useFollowActive(tab.activeId, (id) => {
    const index = entries.findIndex((entry) => entry.id === id);
    if (index >= 0) virtualizer.scrollToIndex(Math.floor(index / perColumn), { align: "auto" });
  });

  return (
    <FolderViewRoot tab={tab} testId="list-view" scrollRef={scrollRef} itemCount={entries.length} view={view}>
      <div className="relative h-full" style={{ width: virtualizer.getTotalSize() }}>
        {virtualizer.getVirtualItems().map((item) => {
          const start = item.index * perColumn;
          return (
            <div key={item.key} className="absolute top-1 flex flex-col" style={{ width: LIST_COLUMN_WIDTH, transform: `translateX(${item.start}px)` }}>
              {entries.slice(start, start + perColumn).map((entry) => (
                <ListItem
                  key={entry.id}
                  entry={entry}
                  label={cellText(entry, "name", context)}
                  selected={view.selected.has(entry.id)}
                  active={tab.activeId === entry.id}
                  showCheckbox={view.showCheckboxes}
                  handlers={view.handlers}
                  width={LIST_COLUMN_WIDTH - 8}
                  height={LIST_ITEM_HEIGHT}
                />
              ))}
            </div>
          );
        })}
      </div>
    </FolderViewRoot>
  );
}
