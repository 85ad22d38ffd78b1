// A titled, collapsible part of the sidebar; a collapsed section shows only its header.

import { useId, type ReactNode } from "react";
import { cn } from "../../ui/cn";
import { Icon } from "../../ui/Icon";

interface SidebarSectionProps {
  id: string;
  title: string;
  collapsed: boolean;
  onToggle: () => void;
  children: ReactNode;
}

export function SidebarSection({ id, title, collapsed, onToggle, children }: SidebarSectionProps) {
  const headingId = useId();
  return (
    <section aria-labelledby={headingId} data-section={id} className="flex flex-col">
      <h2 className="m-0">
        <button
          id={headingId}
          type="button"
          aria-expanded={!collapsed}
          onClick={onToggle}
          className="flex h-7 w-full items-center gap-1 rounded-sm px-2 text-xs font-semibold tracking-wide text-tertiary uppercase hover:text-secondary"
        >
          <span className="flex-1 text-left">{title}</span>
          <Icon name="chevronDown" size={12} className={cn("transition-transform duration-150", collapsed && "-rotate-90")} />
        </button>
      </h2>
      {!collapsed && <div className="flex flex-col gap-px pb-2">{children}</div>}
    </section>
  );
}
