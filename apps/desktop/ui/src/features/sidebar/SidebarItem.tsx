// One row of the sidebar: an icon and a label cut with an ellipsis, highlighted as the current
// page when it shows the active tab's place; arrow keys move between the rows.

import { forwardRef, type ButtonHTMLAttributes, type KeyboardEvent, type ReactNode } from "react";
import { cn } from "../../ui/cn";
import { Icon, type IconName } from "../../ui/Icon";

interface SidebarItemProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  icon: IconName;
  label: string;
  current?: boolean;
  badge?: ReactNode;
  /** The icon's own colour (a provider's), kept when the row is current. */
  iconColour?: string;
  /** Drawn in place of the icon (a tag's colour dot). */
  leading?: ReactNode;
}

/** Up and Down move the focus to the previous or next enabled row of the whole sidebar. */
function moveFocus(event: KeyboardEvent<HTMLButtonElement>): void {
  if (event.key !== "ArrowDown" && event.key !== "ArrowUp") return;
  const sidebar = event.currentTarget.closest('[data-region="sidebar"]');
  if (!sidebar) return;
  // The folder tree is one stop among the rows: its row that takes the focus.
  const rows = [...sidebar.querySelectorAll<HTMLElement>('[data-sidebar-item]:not(:disabled), [data-sidebar-tree-row][tabindex="0"]')];
  const next = rows[rows.indexOf(event.currentTarget) + (event.key === "ArrowDown" ? 1 : -1)];
  if (!next) return;
  event.preventDefault();
  next.focus();
}

export const SidebarItem = forwardRef<HTMLButtonElement, SidebarItemProps>(function SidebarItem(
  { icon, label, current, badge, iconColour, leading, className, onKeyDown, ...rest },
  ref,
) {
  return (
    <button
      ref={ref}
      type="button"
      data-sidebar-item=""
      aria-current={current ? "page" : undefined}
      className={cn(
        "flex h-(--row-height) w-full min-w-0 items-center gap-2 rounded-md px-2 text-left text-md text-primary transition-colors duration-150",
        "hover:bg-hover disabled:opacity-45",
        current && "bg-accent-soft font-medium text-accent hover:bg-accent-soft",
        className,
      )}
      onKeyDown={(event) => {
        moveFocus(event);
        onKeyDown?.(event);
      }}
      {...rest}
    >
      {leading ?? <Icon name={icon} className={current ? "text-accent" : "text-secondary"} style={iconColour ? { color: iconColour } : undefined} />}
      <span className="min-w-0 flex-1 truncate">{label}</span>
      {badge}
    </button>
  );
});

export function CountBadge({ count }: { count: number }) {
  return <span className="rounded-full bg-subtle px-1.5 text-xs leading-4 text-secondary tabular-nums">{count}</span>;
}
