// A group's header row: chevron, upper-case label and count; a click folds the group.

import { Icon } from "../ui/Icon";
import type { GroupRow } from "../model/viewRows";
import { useBrowserStore } from "../stores/browserStore";

export function GroupHeader({ tabId, row }: { tabId: string; row: GroupRow }) {
  return (
    <button
      type="button"
      aria-expanded={!row.collapsed}
      data-group-id={row.id}
      className="flex h-full w-full items-center gap-1.5 border-b border-border-subtle px-2 text-xs font-semibold tracking-wide text-secondary uppercase hover:text-primary"
      onClick={() => useBrowserStore.getState().toggleGroupCollapsed(tabId, row.id)}
    >
      <Icon name={row.collapsed ? "chevronRight" : "chevronDown"} size={14} />
      {row.label} ({row.count})
    </button>
  );
}
