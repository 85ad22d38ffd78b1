// The header row of the details view: sortable column buttons, drag to reorder, a resize
// handle on each right edge, and the column menu on right click.

import { useRef, type PointerEvent } from "react";
import { translate } from "../i18n/translate";
import { COLUMN_SPECS, MAX_COLUMN_WIDTH, columnSpec, type ColumnId, type DetailsColumn } from "../model/columns";
import type { SortDir, SortKey } from "../model/sortEntries";
import { cn } from "../ui/cn";
import { ContextMenu } from "../ui/Menu";

export const DETAILS_HEADER_PX = 28;

interface DetailsHeaderProps {
  columns: DetailsColumn[];
  shown: DetailsColumn[];
  widths: Record<string, number>;
  nameWidth: number;
  sortKey: SortKey;
  sortDir: SortDir;
  onSort: (key: SortKey) => void;
  onResizeLive: (id: ColumnId, width: number | null) => void;
  onResizeDone: (id: ColumnId, width: number) => void;
  onFit: (ids: ColumnId[]) => void;
  onColumns: (columns: DetailsColumn[]) => void;
}

export function DetailsHeader(props: DetailsHeaderProps) {
  const { columns, shown, widths, nameWidth, sortKey, sortDir } = props;
  const dragged = useRef<ColumnId | null>(null);

  const startResize = (event: PointerEvent<HTMLSpanElement>, column: DetailsColumn) => {
    event.preventDefault();
    event.stopPropagation();
    const startX = event.clientX;
    const startWidth = widths[column.id] ?? column.width;
    const minimum = columnSpec(column.id)?.minWidth ?? 60;
    const widthAt = (x: number) => Math.min(MAX_COLUMN_WIDTH, Math.max(minimum, Math.round(startWidth + x - startX)));
    const move = (moveEvent: globalThis.PointerEvent) => props.onResizeLive(column.id, widthAt(moveEvent.clientX));
    const up = (upEvent: globalThis.PointerEvent) => {
      window.removeEventListener("pointermove", move);
      window.removeEventListener("pointerup", up);
      props.onResizeLive(column.id, null);
      props.onResizeDone(column.id, widthAt(upEvent.clientX));
    };
    window.addEventListener("pointermove", move);
    window.addEventListener("pointerup", up);
  };

  // The dragged column takes the target's place in the stored order.
  const moveColumn = (from: ColumnId, to: ColumnId) => {
    const moved = columns.find((column) => column.id === from);
    const target = columns.findIndex((column) => column.id === to);
    if (from === to || !moved || target < 0) return;
    const next = columns.filter((column) => column.id !== from);
    next.splice(target, 0, moved);
    props.onColumns(next);
  };

  const toggleColumn = (id: ColumnId, visible: boolean) => props.onColumns(columns.map((column) => (column.id === id ? { ...column, visible } : column)));

  return (
    <ContextMenu.Root>
      <ContextMenu.Trigger asChild>
        <div
          role="row"
          className="sticky top-0 z-10 flex border-b border-border-subtle bg-content text-xs font-semibold tracking-wide text-tertiary uppercase"
          style={{ height: DETAILS_HEADER_PX }}
        >
          {shown.map((column) => {
            const spec = columnSpec(column.id);
            const width = column.id === "name" ? nameWidth : (widths[column.id] ?? column.width);
            const current = spec?.sort === sortKey;
            const label = translate(`browser.columns.${column.id}`);
            return (
              <div
                key={column.id}
                role="columnheader"
                aria-sort={current ? (sortDir === "asc" ? "ascending" : "descending") : "none"}
                className="relative flex shrink-0 items-center"
                style={{ width }}
                draggable
                onDragStart={(event) => {
                  dragged.current = column.id;
                  event.dataTransfer.effectAllowed = "move";
                }}
                onDragOver={(event) => dragged.current && event.preventDefault()}
                onDrop={(event) => {
                  event.preventDefault();
                  if (dragged.current) moveColumn(dragged.current, column.id);
                  dragged.current = null;
                }}
              >
                {spec?.sort ? (
                  <button
                    type="button"
                    className={cn(
                      "flex h-full min-w-0 flex-1 items-center px-2 uppercase hover:bg-hover hover:text-primary",
                      spec.align === "right" && "justify-end",
                      current && "text-primary",
                    )}
                    onClick={() => spec.sort && props.onSort(spec.sort)}
                  >
                    <span className="truncate">
                      {label}
                      {current ? (sortDir === "asc" ? " ↑" : " ↓") : ""}
                    </span>
                  </button>
                ) : (
                  <span className={cn("min-w-0 flex-1 truncate px-2", spec?.align === "right" && "text-right")}>{label}</span>
                )}
                <span
                  aria-hidden="true"
                  data-resize-handle={column.id}
                  className="absolute top-1 right-0 bottom-1 w-1.5 cursor-col-resize border-r border-border-subtle hover:border-accent"
                  onPointerDown={(event) => startResize(event, column)}
                  onDoubleClick={() => props.onFit([column.id])}
                />
              </div>
            );
          })}
          <div className="flex-1" />
        </div>
      </ContextMenu.Trigger>
      <ContextMenu.Content>
        <ContextMenu.Item label={translate("browser.columnMenu.fit")} onSelect={() => props.onFit(shown.map((column) => column.id))} />
        <ContextMenu.Item
          label={translate("browser.columnMenu.reset")}
          onSelect={() => props.onColumns(columns.map((column) => ({ ...column, width: columnSpec(column.id)?.width ?? column.width })))}
        />
        <ContextMenu.Separator />
        <ContextMenu.Label>{translate("browser.columnMenu.choose")}</ContextMenu.Label>
        {COLUMN_SPECS.map((spec) => (
          <ContextMenu.CheckItem
            key={spec.id}
            label={translate(`browser.columns.${spec.id}`)}
            checked={spec.id === "name" || (columns.find((column) => column.id === spec.id)?.visible ?? false)}
            disabled={spec.id === "name"}
            onCheckedChange={(checked) => toggleColumn(spec.id, checked)}
          />
        ))}
      </ContextMenu.Content>
    </ContextMenu.Root>
  );
}
