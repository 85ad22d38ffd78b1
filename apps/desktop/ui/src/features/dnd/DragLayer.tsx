// Drawn over the window while items are dragged: the chip beside the pointer and the menu a
// right-button drop opens.

import { useEffect, useRef } from "react";
import { translate } from "../../i18n/translate";
import { cn } from "../../ui/cn";
import { Icon } from "../../ui/Icon";
import { useDragStore, type DragChip as Chip, type RightDragMenu } from "./dragStore";
import { targetName } from "./performDrop";

const CHIP_OFFSET_PX = 14;

function chipText(chip: Chip): string {
  if (!chip.target) return translate("drop.noTarget");
  if (chip.refusal || chip.effect === "none") return translate("drop.cannotDrop");
  const name = targetName(chip.target);
  if (chip.effect === "copy") return translate("drop.copyTo", { name });
  if (chip.effect === "link") return translate("drop.linkIn", { name });
  return translate("drop.moveTo", { name });
}

function DragChip({ chip }: { chip: Chip }) {
  const refused = Boolean(chip.target && (chip.refusal || chip.effect === "none"));
  return (
    <div
      data-testid="drag-chip"
      data-effect={chip.effect}
      className="surface-popover pointer-events-none fixed z-(--z-tooltip) flex max-w-80 items-center gap-2 px-2.5 py-1.5 text-md"
      style={{ left: chip.x + CHIP_OFFSET_PX, top: chip.y + CHIP_OFFSET_PX }}
    >
      <Icon name={chip.isFolder ? "folder" : "file"} className="text-accent" />
      <span className="flex min-w-0 flex-col">
        <span className="flex min-w-0 items-center gap-1.5">
          <span className="truncate font-medium text-primary">{chip.name}</span>
          {chip.count > 1 && <span className="rounded-full bg-accent px-1.5 text-xs leading-4 text-on-accent tabular-nums">{chip.count}</span>}
        </span>
        <span data-testid="drag-chip-effect" className={cn("truncate text-xs", refused ? "text-danger" : "text-secondary")}>
          {chipText(chip)}
        </span>
      </span>
      {chip.springCount > 0 && (
        <span className="shrink-0 rounded-xs bg-subtle px-1 text-xs text-secondary">{translate("drop.springCount", { count: chip.springCount })}</span>
      )}
    </div>
  );
}

function DropMenu({ menu }: { menu: RightDragMenu }) {
  const ref = useRef<HTMLDivElement>(null);
  const close = () => useDragStore.setState({ menu: null });
  useEffect(() => {
    ref.current?.querySelector<HTMLButtonElement>("button")?.focus();
    const onPress = (event: PointerEvent) => {
      if (!ref.current?.contains(event.target as Node)) close();
    };
    window.addEventListener("pointerdown", onPress, true);
    return () => window.removeEventListener("pointerdown", onPress, true);
  }, []);
  const name = targetName(menu.target);
  const entries = [
    { effect: "copy", label: translate("drop.copyTo", { name }) },
    { effect: "move", label: translate("drop.moveTo", { name }) },
    { effect: "link", label: translate("drop.linkIn", { name }) },
  ] as const;
  const itemClass =
    "flex h-(--control-height-sm) w-full items-center rounded-sm px-2 text-left text-md text-primary outline-none hover:bg-hover focus-visible:bg-hover";
  return (
    <div
      ref={ref}
      role="menu"
      className="surface-popover fixed z-(--z-popover) w-56 p-1"
      style={{ left: menu.x, top: menu.y }}
      onKeyDown={(event) => {
        if (event.key === "Escape") close();
        if (event.key !== "ArrowDown" && event.key !== "ArrowUp") return;
        event.preventDefault();
        const items = [...(ref.current?.querySelectorAll<HTMLButtonElement>("button") ?? [])];
        const index = items.indexOf(document.activeElement as HTMLButtonElement);
        items[(index + (event.key === "ArrowDown" ? 1 : -1) + items.length) % items.length]?.focus();
      }}
    >
      {entries.map((entry) => (
        <button key={entry.effect} type="button" role="menuitem" className={itemClass} onClick={() => menu.perform(entry.effect)}>
          {entry.label}
        </button>
      ))}
      <div role="separator" className="my-1 h-px bg-border-subtle" />
      <button type="button" role="menuitem" className={itemClass} onClick={close}>
        {translate("common.cancel")}
      </button>
    </div>
  );
}

export function DragLayer() {
  const chip = useDragStore((state) => state.chip);
  const menu = useDragStore((state) => state.menu);
  return (
    <>
      {chip && <DragChip chip={chip} />}
      {menu && <DropMenu menu={menu} />}
    </>
  );
}
