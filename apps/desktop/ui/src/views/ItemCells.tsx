// The item elements of the icons, tiles, content and list views. Each is memoised on its
// inputs, has a fixed size and carries the entry id for the marquee and the keys.

import { memo, type CSSProperties, type MouseEvent, type PointerEvent, type ReactNode } from "react";
import type { ListingEntry } from "../browser/entry";
import { useClipboardStore } from "../clipboard/clipboardStore";
import { dropMarks } from "../dnd/dropMarks";
import { cn } from "../ui/cn";
import { ItemIcon } from "./ItemIcon";
import { TagDots } from "./TagDots";

export interface ItemHandlers {
  onClick: (event: MouseEvent, entry: ListingEntry) => void;
  onDoubleClick: (event: MouseEvent, entry: ListingEntry) => void;
  onAuxClick: (event: MouseEvent, entry: ListingEntry) => void;
  onToggle: (entry: ListingEntry) => void;
  onPointerDown: (event: PointerEvent, entry: ListingEntry) => void;
}

interface ItemBase {
  entry: ListingEntry;
  label: string;
  selected: boolean;
  active: boolean;
  showCheckbox: boolean;
  handlers: ItemHandlers;
}

function ItemFrame(props: ItemBase & { className: string; style?: CSSProperties; children: ReactNode }) {
  const { entry, selected, active, handlers } = props;
  const cut = useClipboardStore((state) => state.cutSet.has(entry.id));
  return (
    <div
      role="option"
      aria-selected={selected}
      data-entry-id={entry.id}
      data-cut={cut || undefined}
      {...dropMarks(entry)}
      title={props.label}
      className={cn(
        "relative rounded-md text-primary [contain:layout_paint]",
        selected ? "bg-accent-soft" : "hover:bg-hover",
        active && "ring-1 ring-accent ring-inset",
        props.className,
      )}
      style={props.style}
      onPointerDown={(event) => handlers.onPointerDown(event, entry)}
      onClick={(event) => handlers.onClick(event, entry)}
      onDoubleClick={(event) => handlers.onDoubleClick(event, entry)}
      onAuxClick={(event) => handlers.onAuxClick(event, entry)}
      onMouseDown={(event) => event.button === 1 && event.preventDefault()}
    >
      {props.children}
    </div>
  );
}

function ItemCheckbox({ entry, label, selected, showCheckbox, handlers, className }: ItemBase & { className?: string }) {
  if (!showCheckbox) return null;
  return (
    <input
      type="checkbox"
      aria-label={label}
      checked={selected}
      onChange={() => handlers.onToggle(entry)}
      onClick={(event) => event.stopPropagation()}
      className={cn("accent-(--accent)", className)}
    />
  );
}

function FolderLabel({ entry }: { entry: ListingEntry }) {
  if (!entry.folderLabel) return null;
  return <span className="shrink-0 rounded-xs bg-subtle px-1 text-xs text-secondary">{entry.folderLabel}</span>;
}

export const IconCell = memo(function IconCell(
  props: ItemBase & { width: number; height: number; iconPx: number; fontPx: number; lines: number; labelRight: boolean; info: string | null },
) {
  const { entry, width, height, iconPx, fontPx, lines, labelRight, info } = props;
  return (
    <ItemFrame
      {...props}
      className={cn("flex p-1.5", labelRight ? "flex-row items-center gap-2.5" : "flex-col items-center gap-1")}
      style={{ width, height }}
    >
      <ItemCheckbox {...props} className="absolute top-1.5 left-1.5" />
      <span className="flex shrink-0 items-center justify-center" style={{ width: iconPx, height: iconPx }}>
        <ItemIcon entry={entry} size={iconPx} />
      </span>
      <span className={cn("flex min-w-0 flex-col gap-0.5", labelRight ? "items-start" : "items-center")}>
        <span
          data-item-label=""
          className={cn("min-w-0 [overflow-wrap:anywhere]", labelRight ? "text-left" : "text-center")}
          style={{ fontSize: fontPx, lineHeight: 1.35, display: "-webkit-box", WebkitLineClamp: lines, WebkitBoxOrient: "vertical", overflow: "hidden" }}
        >
          {props.label}
        </span>
        <span className="flex items-center gap-1">
          <TagDots tags={entry.tags} />
          <FolderLabel entry={entry} />
        </span>
        {info !== null && (
          <span className="truncate text-tertiary" style={{ fontSize: fontPx, lineHeight: 1.3 }}>
            {info}
          </span>
        )}
      </span>
    </ItemFrame>
  );
});

export const TileCell = memo(function TileCell(props: ItemBase & { width: number; height: number; lines: string[] }) {
  const { entry, width, height, lines } = props;
  return (
    <ItemFrame {...props} className="flex items-center gap-3 px-2.5" style={{ width, height }}>
      <ItemCheckbox {...props} />
      <ItemIcon entry={entry} size={48} />
      <span className="flex min-w-0 flex-1 flex-col">
        <span className="flex min-w-0 items-center gap-1.5">
          <span data-item-label="" className="truncate text-md">{props.label}</span>
          <TagDots tags={entry.tags} />
          <FolderLabel entry={entry} />
        </span>
        {lines.slice(0, 2).map((line) => (
          <span key={line} className="truncate text-xs text-tertiary">
            {line}
          </span>
        ))}
      </span>
    </ItemFrame>
  );
});

export const ContentItem = memo(function ContentItem(props: ItemBase & { lines: string[]; date: string; showDate: boolean }) {
  const { entry, lines } = props;
  return (
    <ItemFrame {...props} className="flex h-full items-center gap-3 px-3">
      <ItemCheckbox {...props} />
      <ItemIcon entry={entry} size={40} />
      <span className="flex min-w-0 flex-1 flex-col">
        <span className="flex min-w-0 items-center gap-1.5">
          <span data-item-label="" className="truncate text-md">{props.label}</span>
          <TagDots tags={entry.tags} />
          <FolderLabel entry={entry} />
        </span>
        <span className="flex min-w-0 gap-3 text-xs text-tertiary">
          {lines.map((line) => (
            <span key={line} className="truncate">
              {line}
            </span>
          ))}
        </span>
      </span>
      {props.showDate && <span className="shrink-0 text-xs text-secondary tabular-nums">{props.date}</span>}
    </ItemFrame>
  );
});

export const ListItem = memo(function ListItem(props: ItemBase & { width: number; height: number }) {
  const { entry } = props;
  return (
    <ItemFrame {...props} className="flex items-center gap-1.5 rounded-sm px-1.5 text-md" style={{ width: props.width, height: props.height }}>
      <ItemCheckbox {...props} />
      <ItemIcon entry={entry} size={16} />
      <span data-item-label="" className="min-w-0 truncate">{props.label}</span>
      <TagDots tags={entry.tags} />
    </ItemFrame>
  );
});
