// Stacks in the icons and tiles views: one tile per group with its count and a fan of its first
// entries; opening a stack shows its entries alone under a bar that leads back.

import { useMemo, useRef, useState, type KeyboardEvent, type ReactNode } from "react";
import { announce } from "../features/feedback";
import { formatNumber } from "../i18n/format";
import { translate } from "../i18n/translate";
import type { ListingEntry } from "../model/entry";
import { ICON_PX, stacksGeometry, tilesGeometry } from "../model/geometry";
import { buildStacks, fanPlacements, type EntryStack } from "../model/stacks";
import type { BrowserTab } from "../model/tab";
import { gridSteps, movementTarget } from "../model/viewKeys";
import { Button } from "../ui/Button";
import { cn } from "../ui/cn";
import { Icon } from "../ui/Icon";
import { ItemIcon } from "./ItemIcon";
import { useMountTime } from "./useFolderView";
import { useViewport } from "./useViewport";

interface StacksViewProps {
  tab: BrowserTab;
  entries: ListingEntry[];
  variant: "icons" | "tiles";
  /** Draws the entries of an opened stack. */
  children: (entries: ListingEntry[]) => ReactNode;
}

function StackFan({ stack, iconPx, shown }: { stack: EntryStack; iconPx: number; shown: number }) {
  const fanned = stack.entries.slice(0, shown);
  const placements = fanPlacements(fanned.length, iconPx);
  return (
    <span className="relative block shrink-0" style={{ width: iconPx + 32, height: iconPx + 8 }}>
      {fanned.map((entry, n) => {
        const { x, y, rotate, size } = placements[n];
        return (
          <span
            key={entry.id}
            className="absolute top-1/2 left-1/2 flex items-center justify-center rounded-md border border-border-subtle bg-elevated shadow-(--shadow-sm)"
            style={{ width: size, height: size, margin: `${-size / 2}px 0 0 ${-size / 2}px`, transform: `translate(${x}px, ${y}px) rotate(${rotate}deg)` }}
          >
            <ItemIcon entry={entry} size={Math.round(size * 0.62)} />
          </span>
        );
      })}
      <span className="absolute -top-1 -right-1 min-w-5 rounded-full bg-accent px-1.5 text-center text-xs leading-5 font-semibold text-on-accent">
        {formatNumber(stack.entries.length)}
      </span>
    </span>
  );
}

function StackLabel({ stack }: { stack: EntryStack }) {
  return (
    <span className="flex min-w-0 items-center gap-1">
      {stack.allFolders && <Icon name="folder" size={14} className="text-accent" />}
      <span className="truncate">{stack.label}</span>
    </span>
  );
}

export function StacksView({ tab, entries, variant, children }: StacksViewProps) {
  const now = useMountTime();
  const stacks = useMemo(() => buildStacks(entries, tab.groupBy, now), [entries, tab.groupBy, now]);
  const [openId, setOpenId] = useState<string | null>(null);
  const [focusId, setFocusId] = useState<string | null>(null);
  const rootRef = useRef<HTMLDivElement>(null);
  const viewport = useViewport(rootRef);
  const opened = stacks.find((stack) => stack.id === openId);

  if (opened) {
    const close = () => {
      setOpenId(null);
      requestAnimationFrame(() => rootRef.current?.focus());
    };
    return (
      <div
        className="flex min-h-0 flex-1 flex-col"
        onKeyDownCapture={(event) => {
          if (event.key !== "Escape" && event.key !== "Backspace") return;
          event.preventDefault();
          event.stopPropagation();
          close();
        }}
      >
        <div className="flex h-9 shrink-0 items-center gap-2 border-b border-border-subtle px-2 text-md">
          <Button size="sm" variant="ghost" onClick={close}>
            {`← ${translate("browser.stacks.backToStacks")}`}
          </Button>
          <span className="font-semibold text-primary">{opened.label}</span>
          <span className="text-tertiary">({formatNumber(opened.entries.length)})</span>
        </div>
        {children(opened.entries)}
      </div>
    );
  }

  const icons = variant === "icons";
  const iconPx = ICON_PX[tab.iconSize];
  const stackLayout = stacksGeometry(tab, viewport.width);
  const tiles = tilesGeometry(viewport.width);
  const columns = icons ? stackLayout.columns : tiles.columns;
  const ids = stacks.map((stack) => stack.id);
  const focused = focusId && ids.includes(focusId) ? focusId : null;

  const focusStack = (id: string) => {
    setFocusId(id);
    const stack = stacks.find((item) => item.id === id);
    if (stack) announce(translate("browser.stacks.expandStack", { label: stack.label }));
  };
  const onKeyDown = (event: KeyboardEvent) => {
    if ((event.key === "Enter" || event.key === " ") && focused) {
      event.preventDefault();
      setOpenId(focused);
      return;
    }
    const target = movementTarget(gridSteps(columns, 0), event.key, focused ? ids.indexOf(focused) : -1, ids);
    if (target === undefined || event.key.startsWith("Page")) return;
    event.preventDefault();
    if (target) focusStack(target);
  };

  return (
    <div
      ref={rootRef}
      role="listbox"
      aria-label={tab.title}
      tabIndex={0}
      data-testid="stacks-view"
      className="min-h-0 flex-1 overflow-auto outline-none focus-visible:ring-2 focus-visible:ring-accent focus-visible:ring-inset"
      style={{ padding: icons ? stackLayout.padding : 12 }}
      onKeyDown={onKeyDown}
    >
      <div className="flex flex-wrap" style={{ gap: icons ? stackLayout.gap : 12 }}>
        {stacks.map((stack) => (
          <div
            key={stack.id}
            role="option"
            aria-selected={stack.id === focused}
            data-stack-id={stack.id}
            className={cn(
              "relative flex cursor-default rounded-md text-md text-primary hover:bg-hover",
              icons ? "flex-col items-center justify-end gap-1.5 p-2" : "items-center gap-3 px-2.5",
              stack.id === focused && "bg-accent-soft ring-1 ring-accent ring-inset",
            )}
            style={
              icons ? { width: stackLayout.cellWidth, height: stackLayout.rowPitch - stackLayout.gap } : { width: tiles.tileWidth, height: tiles.tileHeight }
            }
            onClick={() => setOpenId(stack.id)}
          >
            <StackFan stack={stack} iconPx={icons ? iconPx : 40} shown={icons ? 4 : 3} />
            {icons ? <StackLabel stack={stack} /> : <StackLabel stack={stack} />}
          </div>
        ))}
      </div>
    </div>
  );
}
