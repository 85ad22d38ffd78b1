// The Trash tab: a toolbar with the restore, delete and empty actions, then the entries as a
// multi-selectable table of five columns, with a context menu and the confirmations.

import { useVirtualizer } from "@tanstack/react-virtual";
import { useEffect, useMemo, useRef, useState, type KeyboardEvent, type MouseEvent } from "react";
import { formatBytes, formatDateTime, formatNumber, translateCount } from "../../i18n/format";
import { translate } from "../../i18n/translate";
import { detailsRowHeight } from "../../model/geometry";
import type { MoveDirection } from "../../model/selection";
import type { BrowserTab } from "../../model/tab";
import { ConfirmDialog } from "../operations";
import { useBrowserStore } from "../../stores/browserStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { Button } from "../../ui/Button";
import { cn } from "../../ui/cn";
import { EmptyState } from "../../ui/Feedback";
import { Icon } from "../../ui/Icon";
import { ContextMenu } from "../../ui/Menu";
import { LoadingPlaceholder } from "../../views/FolderPages";
import { itemStateClass } from "../../views/itemFrame";
import { confirmTrashAction, deleteImmediately, emptyTrash, restoreEntries, type TrashConfirmation } from "./trashActions";
import { isTrashEntry, unreadableCount, type TrashEntry } from "./trashEntries";

const OVERSCAN = 6;
const HEADER_PX = 28;
const TRASH_COLUMNS = "minmax(160px,1.3fr) minmax(160px,1.5fr) 170px 100px 110px";
const COLUMN_KEYS = ["name", "originalLocation", "dateDeleted", "size", "kind"] as const;

const MOVES: Record<string, MoveDirection> = {
  ArrowUp: "up",
  ArrowDown: "down",
  Home: "home",
  End: "end",
  PageUp: "pageup",
  PageDown: "pagedown",
};

function trashCells(entry: TrashEntry): string[] {
  return [
    entry.name,
    entry.originalPath || translate("trash.unknownLocation"),
    entry.deletedMs ? formatDateTime(entry.deletedMs) : "—",
    formatBytes(entry.size ?? 0),
    entry.kindLabel ?? "",
  ];
}

interface TrashRowProps {
  entry: TrashEntry;
  selected: boolean;
  active: boolean;
  onClick: (event: MouseEvent) => void;
  onSelectOnly: () => void;
}

function TrashRow({ entry, selected, active, onClick, onSelectOnly }: TrashRowProps) {
  const cells = trashCells(entry);
  const broken = entry.trashError !== undefined;
  return (
    <div
      role="row"
      aria-selected={selected}
      data-entry-id={entry.id}
      className={cn("grid h-full items-center rounded-sm text-md text-primary", itemStateClass(selected, active))}
      style={{ gridTemplateColumns: TRASH_COLUMNS }}
      onClick={onClick}
      // A right-click on a row outside the selection acts on that row alone.
      onContextMenu={() => !selected && onSelectOnly()}
    >
      <div role="gridcell" className="flex min-w-0 items-center gap-2 px-2">
        <Icon name={broken ? "warning" : "trash"} className={broken ? "text-warning" : "text-tertiary"} />
        <span className="min-w-0 truncate" title={broken ? `${entry.name} — ${entry.trashError}` : entry.name}>
          {cells[0]}
        </span>
      </div>
      {cells.slice(1).map((text, index) => (
        <div
          key={COLUMN_KEYS[index + 1]}
          role="gridcell"
          title={text}
          className={cn("min-w-0 truncate px-2 text-secondary tabular-nums", index === 2 && "text-right")}
        >
          {text}
        </div>
      ))}
    </div>
  );
}

function menuHeading(entries: readonly TrashEntry[], selection: readonly string[]): string {
  if (selection.length === 1) return entries.find((entry) => entry.id === selection[0])?.name ?? translate("sidebar.trash");
  if (selection.length > 1) return translate("trash.selectedCount", { count: formatNumber(selection.length) });
  return translate("sidebar.trash");
}

export function TrashView({ tab }: { tab: BrowserTab }) {
  const density = useSettingsStore((state) => state.settings?.appearance?.density);
  const rowHeight = detailsRowHeight(density);
  const entries = useMemo(() => tab.entries.filter(isTrashEntry), [tab.entries]);
  const ids = useMemo(() => entries.map((entry) => entry.id), [entries]);
  const selected = useMemo(() => new Set(tab.selection), [tab.selection]);
  const [confirmation, setConfirmation] = useState<TrashConfirmation | null>(null);
  const scrollRef = useRef<HTMLDivElement>(null);
  const store = useBrowserStore.getState();
  const unreadable = unreadableCount(entries);
  const hasSelection = tab.selection.length > 0;

  const virtualizer = useVirtualizer({
    count: entries.length,
    getScrollElement: () => scrollRef.current,
    estimateSize: () => rowHeight,
    overscan: OVERSCAN,
    scrollPaddingStart: HEADER_PX,
  });
  useEffect(() => {
    const index = tab.activeId ? ids.indexOf(tab.activeId) : -1;
    if (index >= 0) virtualizer.scrollToIndex(index, { align: "auto" });
  }, [tab.activeId, ids, virtualizer]);

  const restoreSelected = () => restoreEntries(tab.selection);
  const deleteSelected = () => setConfirmation(deleteImmediately(tab.selection));
  const empty = () => setConfirmation(emptyTrash(entries.length));

  const onRowClick = (event: MouseEvent, id: string) => {
    if (event.shiftKey) store.selectRange(tab.id, id);
    else if (event.ctrlKey || event.metaKey) store.toggleSelect(tab.id, id);
    else store.selectOnly(tab.id, id);
  };
  const onKeyDown = (event: KeyboardEvent) => {
    const ctrl = event.ctrlKey || event.metaKey;
    const move = MOVES[event.key];
    if (move && !event.altKey) store.moveActive(tab.id, move, event.shiftKey);
    else if (ctrl && !event.shiftKey && event.key.toLowerCase() === "a") store.selectAll(tab.id);
    else if (event.key === "Enter" && !ctrl && !event.altKey) restoreSelected();
    else return;
    event.preventDefault();
    event.stopPropagation();
  };

  let body;
  if (tab.loading && !entries.length) {
    body = <LoadingPlaceholder />;
  } else if (!entries.length) {
    body = (
      <div className="flex flex-1 items-center justify-center" data-testid="trash-empty">
        <EmptyState icon="trash" title={translate("trash.emptyTitle")} description={translate("trash.emptyDescription")} />
      </div>
    );
  } else {
    body = (
      <ContextMenu.Root>
        <ContextMenu.Trigger asChild>
          <div
            ref={scrollRef}
            role="grid"
            aria-label={translate("trash.label")}
            aria-multiselectable="true"
            aria-rowcount={entries.length}
            aria-busy={tab.loading}
            tabIndex={0}
            data-testid="trash-view"
            className="min-h-0 flex-1 overflow-auto outline-none focus-visible:ring-2 focus-visible:ring-accent focus-visible:ring-inset"
            onKeyDown={onKeyDown}
          >
            <div className="min-w-[700px]">
              <div
                role="row"
                className="sticky top-0 z-10 grid border-b border-border-subtle bg-content px-1 text-xs font-semibold tracking-wide text-tertiary uppercase"
                style={{ gridTemplateColumns: TRASH_COLUMNS, height: HEADER_PX }}
              >
                {COLUMN_KEYS.map((key) => (
                  <div key={key} role="columnheader" className={cn("flex items-center truncate px-2", key === "size" && "justify-end")}>
                    {translate(`trash.columns.${key}`)}
                  </div>
                ))}
              </div>
              <div className="relative px-1" style={{ height: virtualizer.getTotalSize() }}>
                {virtualizer.getVirtualItems().map((item) => {
                  const entry = entries[item.index];
                  return (
                    <div key={entry.id} className="absolute inset-x-1" style={{ height: rowHeight, transform: `translateY(${item.start}px)` }}>
                      <TrashRow
                        entry={entry}
                        selected={selected.has(entry.id)}
                        active={tab.activeId === entry.id}
                        onClick={(event) => onRowClick(event, entry.id)}
                        onSelectOnly={() => store.selectOnly(tab.id, entry.id)}
                      />
                    </div>
                  );
                })}
              </div>
            </div>
          </div>
        </ContextMenu.Trigger>
        <ContextMenu.Content>
          <ContextMenu.Label>{menuHeading(entries, tab.selection)}</ContextMenu.Label>
          <ContextMenu.Item label={translate("trash.restore")} disabled={!hasSelection} onSelect={restoreSelected} />
          <ContextMenu.Item label={translate("trash.deleteImmediately")} disabled={!hasSelection} onSelect={deleteSelected} />
          <ContextMenu.Separator />
          <ContextMenu.Item label={translate("trash.restoreAll")} danger disabled={!entries.length} onSelect={() => restoreEntries(ids)} />
          <ContextMenu.Item label={translate("trash.empty")} danger disabled={!entries.length} onSelect={empty} />
        </ContextMenu.Content>
      </ContextMenu.Root>
    );
  }

  return (
    <div className="flex min-h-0 flex-1 flex-col" data-testid="trash-page">
      <div
        className="flex shrink-0 flex-wrap items-center gap-2 border-b border-border-subtle px-3 py-2"
        role="toolbar"
        aria-label={translate("sidebar.trash")}
      >
        <h1 className="mr-2 text-lg font-semibold text-primary">{translate("sidebar.trash")}</h1>
        <Button size="sm" variant="primary" disabled={!hasSelection} onClick={restoreSelected}>
          {translate("trash.restore")}
        </Button>
        <Button size="sm" disabled={!entries.length} onClick={() => restoreEntries(ids)}>
          {translate("trash.restoreAll")}
        </Button>
        <Button size="sm" disabled={!hasSelection} onClick={deleteSelected}>
          {translate("trash.deleteImmediately")}
        </Button>
        {unreadable > 0 && (
          <span className="flex items-center gap-1 rounded-sm bg-warning-soft px-2 py-0.5 text-sm text-warning" data-testid="trash-unreadable">
            <Icon name="warning" size={14} />
            {translate("trash.unreadableCount", { count: formatNumber(unreadable) })}
          </span>
        )}
        <Button size="sm" variant="danger" className="ml-auto" disabled={!entries.length} onClick={empty}>
          {translate("trash.empty")}
        </Button>
      </div>
      {body}
      {confirmation && (
        <ConfirmDialog
          title={translate(confirmation.kind === "delete" ? "trash.deleteConfirmTitle" : "trash.emptyConfirmTitle")}
          body={
            confirmation.kind === "delete"
              ? translateCount("trash.deleteConfirmBody", confirmation.ids.length)
              : translateCount("trash.emptyConfirmBody", confirmation.count)
          }
          confirmLabel={translate(confirmation.kind === "delete" ? "trash.deleteImmediately" : "trash.empty")}
          onConfirm={() => {
            confirmTrashAction(confirmation);
            setConfirmation(null);
          }}
          onCancel={() => setConfirmation(null)}
          testId="trash-action-confirm"
        />
      )}
    </div>
  );
}
