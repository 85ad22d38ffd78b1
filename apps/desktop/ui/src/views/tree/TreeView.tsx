// The tree view: the tab's entries with folders expanded in place. Expanded folders are listed
// beside the tab's own listing and reloaded once each when the tab's load completes and when an
// operation ends; a change of folder collapses everything.

import { useVirtualizer } from "@tanstack/react-virtual";
import { useEffect, useMemo, useRef, useState, type KeyboardEvent, type MouseEvent } from "react";
import { cellText } from "../../model/cells";
import type { ListingEntry } from "../../model/entry";
import type { BrowserTab } from "../../model/tab";
import { isExpandable, parentRowIndex, treeEntries, treeRows, type TreeRow } from "../../model/treeRows";
import { treeSteps } from "../../model/viewKeys";
import { translate } from "../../i18n/translate";
import { useBrowserStore } from "../../stores/browserStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { Button } from "../../ui/Button";
import { Icon } from "../../ui/Icon";
import { FolderViewRoot } from "../FolderViewRoot";
import type { ItemHandlers } from "../itemFrame";
import { ItemCheckbox, ItemFrame } from "../ItemCells";
import { ItemIcon } from "../ItemIcon";
import { TagDots } from "../TagDots";
import { useCellContext, useFolderView, useFollowActive, useMountTime } from "../useFolderView";
import { localTextDrop } from "../textDrop";
import { useViewport } from "../useViewport";
import { useEntrySource, useShownChildren } from "../side/sideEntries";
import { useFinishedJobs, useSideListings } from "../side/useSideListings";

const ROW_HEIGHT = 26;
const OVERSCAN = 8;
const indent = (depth: number) => 8 + 18 * depth;

export function TreeView({ tab, entries }: { tab: BrowserTab; entries: ListingEntry[] }) {
  const scrollRef = useRef<HTMLDivElement>(null);
  const viewport = useViewport(scrollRef);
  const context = useCellContext(tab, useMountTime());
  const { listings, snapshot } = useSideListings("rows");
  const children = useShownChildren(tab);
  const [expanded, setExpanded] = useState<ReadonlySet<string>>(() => new Set());
  const rows = useMemo(() => treeRows(entries, expanded, snapshot, children), [entries, expanded, snapshot, children]);
  const shown = useMemo(() => treeEntries(rows), [rows]);
  useEntrySource(tab.id, shown, snapshot);

  // Another folder, or another tab in this pane: every child stream stops and all collapses.
  const place = `${tab.id}|${tab.location.provider}|${tab.location.path}`;
  const [shownPlace, setShownPlace] = useState(place);
  if (shownPlace !== place) {
    setShownPlace(place);
    setExpanded(new Set());
  }
  useEffect(() => listings.clear(), [place, listings]);

  const reloadExpanded = () => {
    for (const path of expanded) listings.load(path, true);
  };
  const lastLoad = useRef(tab.lastLoadedAt);
  useEffect(() => {
    if (lastLoad.current === tab.lastLoadedAt) return;
    lastLoad.current = tab.lastLoadedAt;
    reloadExpanded();
  });
  useFinishedJobs(() => reloadExpanded());

  const setOpen = (entry: ListingEntry, open: boolean) => {
    if (!isExpandable(entry)) return;
    if (open) listings.load(entry.id);
    setExpanded((current) => {
      if (current.has(entry.id) === open) return current;
      const next = new Set(current);
      if (open) next.add(entry.id);
      else next.delete(entry.id);
      return next;
    });
  };
  const toggle = (entry: ListingEntry) => setOpen(entry, !expanded.has(entry.id));

  const steps = useMemo(() => treeSteps(viewport.height), [viewport.height]);
  const view = useFolderView(tab, shown, steps, context);
  const singleClickOpen = useSettingsStore((state) => state.settings?.general?.singleClickOpen ?? false);
  const handlers: ItemHandlers = {
    ...view.handlers,
    onClick: (event: MouseEvent, entry: ListingEntry) => {
      const store = useBrowserStore.getState();
      if (event.ctrlKey || event.metaKey) return store.toggleSelect(tab.id, entry.id);
      if (event.shiftKey) return store.selectRange(tab.id, entry.id);
      store.selectOnly(tab.id, entry.id);
      if (isExpandable(entry)) {
        if (event.detail <= 1) toggle(entry);
      } else if (singleClickOpen) void store.openEntry(tab.id, entry);
    },
    onDoubleClick: (event: MouseEvent, entry: ListingEntry) => {
      if (isExpandable(entry) && !event.ctrlKey && !event.metaKey && !event.shiftKey) void useBrowserStore.getState().openEntry(tab.id, entry);
      else view.handlers.onDoubleClick(event, entry);
    },
  };

  const onKeyDown = (event: KeyboardEvent) => {
    const sideways = event.key === "ArrowRight" || event.key === "ArrowLeft";
    if (!sideways || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return view.onKeyDown(event);
    const index = rows.findIndex((row) => row.type === "entry" && row.entry.id === tab.activeId);
    const row = rows[index];
    if (!row || row.type !== "entry") return view.onKeyDown(event);
    event.preventDefault();
    event.stopPropagation();
    const store = useBrowserStore.getState();
    if (event.key === "ArrowRight") {
      if (!isExpandable(row.entry)) return;
      const next = rows[index + 1];
      if (!row.expanded) setOpen(row.entry, true);
      else if (next?.type === "entry" && next.depth > row.depth) store.moveActiveTo(tab.id, next.entry.id, false);
      return;
    }
    if (row.expanded) return setOpen(row.entry, false);
    const parent = rows[parentRowIndex(rows, index)];
    if (parent?.type === "entry") store.moveActiveTo(tab.id, parent.entry.id, false);
    else if (row.depth === 0 && tab.location.provider === "local") void store.goUp(tab.id);
  };

  const virtualizer = useVirtualizer({
    count: rows.length,
    getScrollElement: () => scrollRef.current,
    estimateSize: () => ROW_HEIGHT,
    overscan: OVERSCAN,
    getItemKey: (index) => rows[index].key,
  });
  useFollowActive(tab.activeId, (id) => {
    const index = rows.findIndex((row) => row.type === "entry" && row.entry.id === id);
    if (index >= 0) virtualizer.scrollToIndex(index, { align: "auto" });
  });

  return (
    <div className="flex min-h-0 flex-1 flex-col" {...localTextDrop}>
      <FolderViewRoot tab={tab} testId="tree-view" scrollRef={scrollRef} itemCount={shown.length} view={{ ...view, onKeyDown }}>
        <div className="relative" style={{ height: virtualizer.getTotalSize() }}>
          {virtualizer.getVirtualItems().map((item) => {
            const row = rows[item.index];
            return (
              <div key={item.key} className="absolute inset-x-0 px-1" style={{ height: ROW_HEIGHT, transform: `translateY(${item.start}px)` }}>
                {row.type === "entry" ? (
                  <TreeEntryRow
                    row={row}
                    label={cellText(row.entry, "name", context)}
                    selected={view.selected.has(row.entry.id)}
                    active={tab.activeId === row.entry.id}
                    showCheckbox={view.showCheckboxes}
                    handlers={handlers}
                    onToggle={() => toggle(row.entry)}
                  />
                ) : (
                  <TreeStatusRow row={row} onRetry={() => listings.load(row.parentPath, true)} />
                )}
              </div>
            );
          })}
        </div>
      </FolderViewRoot>
    </div>
  );
}

interface TreeEntryRowProps {
  row: Extract<TreeRow, { type: "entry" }>;
  label: string;
  selected: boolean;
  active: boolean;
  showCheckbox: boolean;
  handlers: ItemHandlers;
  onToggle: () => void;
}

function TreeEntryRow({ row, label, selected, active, showCheckbox, handlers, onToggle }: TreeEntryRowProps) {
  const { entry } = row;
  return (
    <ItemFrame
      entry={entry}
      label={label}
      selected={selected}
      active={active}
      showCheckbox={showCheckbox}
      handlers={handlers}
      className="flex h-full items-center gap-1.5 rounded-sm pr-2 text-md"
      style={{ paddingLeft: indent(row.depth) }}
    >
      {isExpandable(entry) ? (
        <button
          type="button"
          tabIndex={-1}
          aria-expanded={row.expanded}
          aria-label={translate(row.expanded ? "browser.sideViews.collapse" : "browser.sideViews.expand", { name: entry.name })}
          className="flex size-4 shrink-0 items-center justify-center rounded-xs text-tertiary hover:text-primary"
          onPointerDown={(event) => event.stopPropagation()}
          onClick={(event) => {
            event.stopPropagation();
            onToggle();
          }}
          onDoubleClick={(event) => event.stopPropagation()}
        >
          <Icon name={row.expanded ? "chevronDown" : "chevronRight"} size={12} />
        </button>
      ) : (
        <span className="size-4 shrink-0" />
      )}
      <ItemCheckbox entry={entry} label={label} selected={selected} showCheckbox={showCheckbox} handlers={handlers} />
      <ItemIcon entry={entry} size={16} />
      <span data-item-label="" className="min-w-0 truncate">
        {label}
      </span>
      <TagDots tags={entry.tags} />
    </ItemFrame>
  );
}

function TreeStatusRow({ row, onRetry }: { row: Extract<TreeRow, { type: "status" }>; onRetry: () => void }) {
  const text = { loading: "common.loading", error: "browser.sideViews.cantOpen", empty: "browser.emptyPage.title" }[row.status];
  return (
    <div
      className="flex h-full items-center gap-2 text-sm text-tertiary italic"
      style={{ paddingLeft: indent(row.depth) + 22 }}
      data-tree-status={row.status}
      title={row.error ?? undefined}
    >
      <span>{translate(text)}</span>
      {row.status === "error" && (
        <Button size="sm" variant="ghost" onClick={onRetry}>
          {translate("common.retry")}
        </Button>
      )}
    </div>
  );
}
