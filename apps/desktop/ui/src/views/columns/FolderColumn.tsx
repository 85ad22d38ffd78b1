// One folder's column in the columns view: its header with the sibling folders and the resize
// handle, and its rows. A folder row leads the tab into that folder; the row of the next column's
// folder stays marked in an ancestor column.

import { useVirtualizer } from "@tanstack/react-virtual";
import { useEffect, useEffectEvent, useRef, type CSSProperties, type MouseEvent, type PointerEvent } from "react";
import { cellText, type CellContext } from "../../model/cells";
import { draggedColumnWidth } from "../../model/columnWidth";
import type { ListingEntry } from "../../model/entry";
import { localLocation } from "../../model/locations";
import type { PathSegment } from "../../model/pathSegments";
import type { BrowserTab } from "../../model/tab";
import { translate } from "../../i18n/translate";
import { useBrowserStore } from "../../stores/browserStore";
import { Button } from "../../ui/Button";
import { Icon } from "../../ui/Icon";
import type { ItemHandlers } from "../itemFrame";
import { ItemCheckbox, ItemFrame } from "../ItemCells";
import { ItemIcon } from "../ItemIcon";
import { SiblingMenu } from "../SiblingMenu";
import { TagDots } from "../TagDots";
import type { FolderView } from "../useFolderView";

const ROW_HEIGHT = 26;
const OVERSCAN = 8;

export interface ColumnState {
  status: "loading" | "ready" | "error";
  entries: ListingEntry[];
  error: string | null;
  /** More batches are on their way while some entries are already drawn. */
  streaming?: boolean;
}

interface FolderColumnProps {
  tab: BrowserTab;
  segment: PathSegment;
  state: ColumnState;
  current: boolean;
  highlighted: string | null;
  view: FolderView;
  context: CellContext;
  style: CSSProperties;
  onAppear?: () => void;
  onRetry: () => void;
  onResize: (width: number) => void;
  onResized: (width: number) => void;
}

export function FolderColumn(props: FolderColumnProps) {
  const { tab, segment, state, current, view } = props;
  const listRef = useRef<HTMLDivElement>(null);
  const appear = useEffectEvent(() => props.onAppear?.());
  useEffect(() => appear(), [segment.path]);

  const openFolderRow = (entry: ListingEntry) => void useBrowserStore.getState().navigate(tab.id, localLocation(entry.id), { recordRecent: true });
  const handlers: ItemHandlers = {
    ...view.handlers,
    onClick: (event: MouseEvent, entry: ListingEntry) => {
      if (entry.kind === "folder" && !event.ctrlKey && !event.metaKey && !event.shiftKey) openFolderRow(entry);
      else view.handlers.onClick(event, entry);
    },
    onDoubleClick: (event: MouseEvent, entry: ListingEntry) => {
      if (entry.kind !== "folder") view.handlers.onDoubleClick(event, entry);
    },
    // A middle click opens a folder in a new tab, with Shift in a new window.
    onAuxClick: (event: MouseEvent, entry: ListingEntry) => {
      if (event.button !== 1 || entry.kind !== "folder" || !event.shiftKey) return view.handlers.onAuxClick(event, entry);
      event.preventDefault();
      void useBrowserStore.getState().openLocationInNewWindow(localLocation(entry.id));
    },
  };

  const { entries } = state;
  const virtualizer = useVirtualizer({
    count: entries.length,
    getScrollElement: () => listRef.current,
    estimateSize: () => ROW_HEIGHT,
    overscan: OVERSCAN,
    getItemKey: (index) => entries[index].id,
  });
  const activeIndex = current ? entries.findIndex((entry) => entry.id === tab.activeId) : -1;
  const markedIndex = props.highlighted ? entries.findIndex((entry) => entry.id === props.highlighted) : -1;
  const followed = current ? activeIndex : markedIndex;
  useEffect(() => {
    if (followed >= 0) virtualizer.scrollToIndex(followed, { align: "auto" });
  }, [followed, virtualizer]);

  return (
    <section
      className="absolute inset-y-0 left-0 flex flex-col border-r border-border-subtle"
      style={props.style}
      data-column-path={segment.path}
      data-column-current={current || undefined}
      aria-label={segment.label}
    >
      <header className="flex h-8 shrink-0 items-center gap-1.5 border-b border-border-subtle px-2 text-sm text-secondary">
        <Icon name={segment.isRoot ? "drive" : "folder"} size={14} className="shrink-0 text-tertiary" />
        <span className="min-w-0 flex-1 truncate font-medium text-primary" title={segment.path}>
          {segment.label}
        </span>
        <SiblingMenu segment={segment} current={tab.location.path} small />
      </header>
      {state.streaming && <div className="skeleton h-0.5 w-full shrink-0" data-testid="column-shimmer" />}
      <div ref={listRef} className="min-h-0 flex-1 overflow-y-auto" data-testid="column-list">
        <ColumnBody state={state} onRetry={props.onRetry}>
          <div className="relative" style={{ height: virtualizer.getTotalSize() }}>
            {virtualizer.getVirtualItems().map((item) => {
              const entry = entries[item.index];
              return (
                <div key={item.key} className="absolute inset-x-0 px-1" style={{ height: ROW_HEIGHT, transform: `translateY(${item.start}px)` }}>
                  <ColumnRow
                    entry={entry}
                    label={cellText(entry, "name", props.context)}
                    selected={current ? view.selected.has(entry.id) : item.index === markedIndex}
                    active={current && item.index === activeIndex}
                    showCheckbox={current && view.showCheckboxes}
                    handlers={handlers}
                  />
                </div>
              );
            })}
          </div>
        </ColumnBody>
      </div>
      <ResizeHandle label={segment.label} width={props.style.width as number} onResize={props.onResize} onResized={props.onResized} />
    </section>
  );
}

function ColumnBody({ state, onRetry, children }: { state: ColumnState; onRetry: () => void; children: React.ReactNode }) {
  const message = (text: string, extra?: React.ReactNode) => (
    <div className="flex flex-col items-center gap-2 px-3 py-6 text-center text-sm text-tertiary" data-column-status={state.status}>
      <span>{text}</span>
      {extra}
    </div>
  );
  if (state.status === "error" && !state.entries.length)
    return message(
      translate("browser.sideViews.cantOpen"),
      <Button size="sm" onClick={onRetry}>
        {translate("common.retry")}
      </Button>,
    );
  if (!state.entries.length) return message(translate(state.status === "loading" ? "common.loading" : "browser.emptyPage.title"));
  return children;
}

function ColumnRow(props: { entry: ListingEntry; label: string; selected: boolean; active: boolean; showCheckbox: boolean; handlers: ItemHandlers }) {
  const { entry } = props;
  return (
    <ItemFrame {...props} className="flex h-full items-center gap-1.5 rounded-sm px-1.5 text-md">
      <ItemCheckbox {...props} />
      <ItemIcon entry={entry} size={16} />
      <span data-item-label="" className="min-w-0 flex-1 truncate">
        {props.label}
      </span>
      <TagDots tags={entry.tags} />
      {entry.kind === "folder" && (
        <span aria-hidden="true" className="shrink-0 text-tertiary">
          ›
        </span>
      )}
    </ItemFrame>
  );
}

function ResizeHandle({
  label,
  width,
  onResize,
  onResized,
}: {
  label: string;
  width: number;
  onResize: (width: number) => void;
  onResized: (width: number) => void;
}) {
  const drag = useRef<{ x: number; start: number; width: number } | null>(null);
  const move = (event: PointerEvent) => {
    if (!drag.current) return;
    drag.current.width = draggedColumnWidth(drag.current.start, event.clientX - drag.current.x);
    onResize(drag.current.width);
  };
  const end = () => {
    if (!drag.current) return;
    const settled = drag.current.width;
    drag.current = null;
    onResized(settled);
  };
  return (
    <div
      role="separator"
      aria-orientation="vertical"
      aria-label={translate("browser.sideViews.resizeColumn", { name: label })}
      className="absolute inset-y-0 -right-1 z-10 w-2 cursor-col-resize hover:bg-accent-soft"
      onPointerDown={(event) => {
        event.stopPropagation();
        event.preventDefault();
        event.currentTarget.setPointerCapture(event.pointerId);
        drag.current = { x: event.clientX, start: width, width };
      }}
      onPointerMove={move}
      onPointerUp={end}
      onPointerCancel={end}
    />
  );
}
