// The item elements of the icons, tiles, content and list views. Each is memoised on its
// inputs and has a fixed size. The details rows share the checkbox and the folder label.

import { memo, type CSSProperties, type ReactNode } from "react";
import { translate } from "../i18n/translate";
import type { ListingEntry } from "../model/entry";
import { useProvidersStore } from "../providers";
import { cn } from "../ui/cn";
import { Icon } from "../ui/Icon";
import { itemStateClass, useItemFrame, type ItemHandlers } from "./itemFrame";
import { ItemIcon } from "./ItemIcon";
import { TagDots } from "./TagDots";
import { BreakableText } from "../ui/BreakableText";

export interface ItemBase {
  entry: ListingEntry;
  label: string;
  selected: boolean;
  active: boolean;
  showCheckbox: boolean;
  handlers: ItemHandlers;
}

export function ItemFrame(props: ItemBase & { className: string; style?: CSSProperties; children: ReactNode }) {
  const frame = useItemFrame(props.entry, props.selected, props.handlers);
  return (
    <div
      role="option"
      {...frame}
      title={props.label}
      className={cn("relative rounded-md text-primary [contain:layout_paint]", itemStateClass(props.selected, props.active), props.className)}
      style={props.style}
    >
      {props.children}
    </div>
  );
}

type CheckboxProps = Pick<ItemBase, "entry" | "label" | "selected" | "showCheckbox" | "handlers"> & { className?: string };

export function ItemCheckbox({ entry, label, selected, showCheckbox, handlers, className }: CheckboxProps) {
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

export function FolderLabel({ entry }: { entry: ListingEntry }) {
  if (!entry.folderLabel) return null;
  return <span className="shrink-0 rounded-xs bg-subtle px-1 text-xs text-secondary">{entry.folderLabel}</span>;
}

/** The details row's mark of a file whose content is stored online only. */
export function OnlineOnlyPill({ path }: { path: string }) {
  const status = useProvidersStore((state) => state.cloudStatus[path]);
  if (!status?.onlineOnly) return null;
  const text = translate("cloud.status.onlineOnly");
  return (
    <span
      data-testid="online-only-pill"
      title={status.detail || text}
      className="inline-flex shrink-0 items-center gap-0.5 rounded-full bg-accent-soft px-1.5 text-xs leading-4 text-accent"
    >
      <Icon name="cloud" size={10} />
      {text}
    </span>
  );
}

/** The name line of the tiles and content items, with the item's tags and folder label. */
function ItemTitle({ entry, label }: { entry: ListingEntry; label: string }) {
  return (
    <span className="flex min-w-0 items-center gap-1.5">
      <span data-item-label="" className="truncate text-md">
        {label}
      </span>
      <TagDots tags={entry.tags} />
      <FolderLabel entry={entry} />
    </span>
  );
}

export const IconCell = memo(function IconCell(
  props: ItemBase & { width: number; height: number; iconPx: number; fontPx: number; lines: number; labelRight: boolean; info: string | null },
) {
  const { entry, width, height, iconPx, fontPx, lines, labelRight, info } = props;
  return (
    <ItemFrame {...props} className={cn("flex p-1.5", labelRight ? "flex-row items-center gap-2.5" : "flex-col items-center gap-1")} style={{ width, height }}>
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
          <BreakableText text={props.label} />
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
        <ItemTitle entry={entry} label={props.label} />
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
        <ItemTitle entry={entry} label={props.label} />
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
      <span data-item-label="" className="min-w-0 truncate">
        {props.label}
      </span>
      <TagDots tags={entry.tags} />
    </ItemFrame>
  );
});
