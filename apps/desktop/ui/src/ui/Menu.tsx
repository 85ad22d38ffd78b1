// Dropdown and context menus: one look for both, keyboard navigation and collision handling
// from the menu primitives.

import * as RadixContext from "@radix-ui/react-context-menu";
import * as RadixDropdown from "@radix-ui/react-dropdown-menu";
import { forwardRef, type ComponentPropsWithoutRef, type ReactNode } from "react";
import { cn } from "./cn";
import { Icon, type IconName } from "./Icon";

// A menu taller than the room it is given scrolls inside itself.
const surface = "surface-popover animate-pop-in z-(--z-popover) max-h-(--radix-popper-available-height) overflow-y-auto p-1";
const WINDOW_EDGE_GAP_PX = 8;

/**
 * The room a menu and its submenus may take: the window less a small gap at its edges, and never the title bar, so a
 * long menu does not cover the tabs it was opened under.
 */
function windowRoom() {
  const titleBar = Number.parseFloat(getComputedStyle(document.documentElement).getPropertyValue("--titlebar-height")) || 0;
  return { top: titleBar + WINDOW_EDGE_GAP_PX, right: WINDOW_EDGE_GAP_PX, bottom: WINDOW_EDGE_GAP_PX, left: WINDOW_EDGE_GAP_PX };
}
const item = cn(
  "relative flex h-(--control-height-sm) cursor-default items-center gap-2 rounded-sm px-2 text-md text-primary outline-none select-none",
  "data-highlighted:bg-hover data-disabled:pointer-events-none data-disabled:opacity-45",
);

interface ItemBodyProps {
  icon?: IconName;
  /** Drawn in the icon's place when there is no icon (a picture of the item's own). */
  leading?: ReactNode;
  label: ReactNode;
  shortcut?: string;
  trailing?: ReactNode;
}

function ItemBody({ icon, leading, label, shortcut, trailing }: ItemBodyProps) {
  return (
    <>
      {icon ? <Icon name={icon} className="text-secondary" /> : (leading ?? <span className="w-4 shrink-0" aria-hidden="true" />)}
      <span className="min-w-0 flex-1 truncate">{label}</span>
      {shortcut && <kbd className="keycap ml-4">{shortcut}</kbd>}
      {trailing}
    </>
  );
}

interface MenuItemProps extends ItemBodyProps {
  onSelect?: (event: Event) => void;
  disabled?: boolean;
  danger?: boolean;
  className?: string;
  testId?: string;
}

interface MenuCheckItemProps {
  label: ReactNode;
  /** "indeterminate" draws a dash: the choice holds for some of the things the menu acts on. */
  checked: boolean | "indeterminate";
  onCheckedChange?: (checked: boolean) => void;
  shortcut?: string;
  disabled?: boolean;
  /** Drawn between the check mark and the label (a colour of the item's own). */
  leading?: ReactNode;
}

/** One family of menu parts over either primitive, so dropdowns and context menus cannot drift apart. */
function menuParts(primitive: typeof RadixDropdown | typeof RadixContext, frame: string) {
  const Content = forwardRef<HTMLDivElement, ComponentPropsWithoutRef<typeof RadixDropdown.Content>>(function MenuContent(
    { className, sideOffset = 4, align = "start", ...rest },
    ref,
  ) {
    const positioned = primitive === RadixDropdown ? { sideOffset, align } : {};
    return (
      <primitive.Portal>
        <primitive.Content ref={ref} {...positioned} collisionPadding={windowRoom()} className={cn(surface, frame, className)} {...rest} />
      </primitive.Portal>
    );
  });

  function Item({ icon, leading, label, shortcut, onSelect, disabled, danger, className, testId }: MenuItemProps) {
    return (
      <primitive.Item onSelect={onSelect} disabled={disabled} className={cn(item, danger && "text-danger", className)} data-testid={testId}>
        <ItemBody icon={icon} leading={leading} label={label} shortcut={shortcut} />
      </primitive.Item>
    );
  }

  function CheckItem({ label, checked, onCheckedChange, shortcut, disabled, leading }: MenuCheckItemProps) {
    return (
      <primitive.CheckboxItem checked={checked} onCheckedChange={onCheckedChange} disabled={disabled} className={item}>
        <span className="flex w-4 shrink-0 justify-center text-accent">
          <primitive.ItemIndicator>
            <Icon name={checked === "indeterminate" ? "minus" : "check"} />
          </primitive.ItemIndicator>
        </span>
        {leading}
        <span className="min-w-0 flex-1 truncate">{label}</span>
        {shortcut && <kbd className="keycap ml-4">{shortcut}</kbd>}
      </primitive.CheckboxItem>
    );
  }

  function Separator() {
    return <primitive.Separator className="mx-1 my-1 h-px bg-border-subtle" />;
  }

  function Label({ children }: { children: ReactNode }) {
    return <primitive.Label className="px-2 pt-1.5 pb-1 text-xs font-semibold tracking-wide text-tertiary uppercase">{children}</primitive.Label>;
  }

  function SubTrigger({ icon, leading, label, disabled }: { icon?: IconName; leading?: ReactNode; label: ReactNode; disabled?: boolean }) {
    return (
      <primitive.SubTrigger disabled={disabled} className={cn(item, "data-[state=open]:bg-hover")}>
        <ItemBody icon={icon} leading={leading} label={label} trailing={<Icon name="chevronRight" size={14} className="text-tertiary" />} />
      </primitive.SubTrigger>
    );
  }

  function SubContent({ className, ...rest }: ComponentPropsWithoutRef<typeof RadixDropdown.SubContent>) {
    return (
      <primitive.Portal>
        <primitive.SubContent sideOffset={6} collisionPadding={windowRoom()} className={cn(surface, "min-w-[180px]", className)} {...rest} />
      </primitive.Portal>
    );
  }

  return { Root: primitive.Root, Trigger: primitive.Trigger, Sub: primitive.Sub, Content, Item, CheckItem, Separator, Label, SubTrigger, SubContent };
}

export const DropdownMenu = menuParts(RadixDropdown, "min-w-[190px]");
export const ContextMenu = menuParts(RadixContext, "min-w-[200px]");
