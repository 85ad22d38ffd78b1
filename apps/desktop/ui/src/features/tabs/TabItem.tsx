// One tab of the strip: activates on click, closes by its button or the middle button, drags
// to reorder or to another window, and its location icon passes the folder to other programs.

import { forwardRef, type DragEvent, type ReactNode } from "react";
import { translate } from "../../i18n/translate";
import type { BrowserTab } from "../../model/tab";
import { useBrowserStore } from "../../stores/browserStore";
import { cn } from "../../ui/cn";
import { Icon, type IconName } from "../../ui/Icon";
import { Tooltip } from "../../ui/Tooltip";
import { folderFileUri } from "./folderUri";

const LOCATION_ICONS: Partial<Record<string, IconName>> = { home: "home", recents: "clock", computer: "computer", network: "network" };

interface TabItemProps {
  tab: BrowserTab;
  active: boolean;
  onDragStart: (event: DragEvent) => void;
  onDragEnd: (event: DragEvent) => void;
  onDragOver: (event: DragEvent) => void;
  onDrop: (event: DragEvent) => void;
  menu: (children: ReactNode) => ReactNode;
}

function ProxyIcon({ tab, active }: { tab: BrowserTab; active: boolean }) {
  const icon = <Icon name={LOCATION_ICONS[tab.location.provider] ?? "folder"} size={14} className={cn(active && "text-accent")} />;
  if (tab.location.provider !== "local") return icon;
  const onDragStart = (event: DragEvent) => {
    // The folder itself travels, not the tab.
    event.stopPropagation();
    event.dataTransfer.effectAllowed = "copy";
    event.dataTransfer.setData("text/uri-list", folderFileUri(tab.location.path));
    event.dataTransfer.setData("text/plain", tab.location.path);
  };
  return (
    <Tooltip text={translate("tabs.proxyIconHint", { name: tab.title })}>
      <span draggable onDragStart={onDragStart} className="flex cursor-grab" data-testid="tab-proxy-icon">
        {icon}
      </span>
    </Tooltip>
  );
}

export const TabItem = forwardRef<HTMLDivElement, TabItemProps>(function TabItem({ tab, active, onDragStart, onDragEnd, onDragOver, onDrop, menu }, ref) {
  const store = useBrowserStore.getState;
  const closeLabel = translate("tabs.closeTab", { title: tab.title });
  return menu(
    <div
      ref={ref}
      draggable
      onDragStart={onDragStart}
      onDragEnd={onDragEnd}
      onDragOver={onDragOver}
      onDrop={onDrop}
      onMouseDown={(event) => {
        if (event.button !== 1) return;
        event.preventDefault();
        store().closeTab(tab.id);
      }}
      title={tab.location.display || tab.title}
      data-tab-id={tab.id}
      data-drop-kind="tab"
      data-drop-path={tab.location.provider === "local" ? tab.location.path : undefined}
      data-drop-label={tab.title}
      className={cn(
        "group flex h-7 max-w-[220px] min-w-[92px] shrink-0 items-center rounded-t-md pr-1 pl-2 text-md",
        active ? "border border-b-0 border-border-subtle bg-content font-medium text-primary" : "border border-transparent text-secondary hover:bg-hover",
      )}
    >
      <button
        type="button"
        aria-pressed={active}
        onClick={() => store().setActiveTab(tab.id)}
        className="flex h-full min-w-0 flex-1 items-center gap-1.5 text-left outline-none focus-visible:underline"
      >
        {tab.pinned && <Icon name="pin" size={11} className="text-accent" data-testid="tab-pin" />}
        <ProxyIcon tab={tab} active={active} />
        <span className="min-w-0 flex-1 truncate">{tab.title}</span>
      </button>
      <button
        type="button"
        aria-label={closeLabel}
        title={closeLabel}
        onClick={(event) => {
          event.stopPropagation();
          store().closeTab(tab.id);
        }}
        className={cn(
          "ml-1 flex size-6 shrink-0 items-center justify-center rounded-sm text-tertiary outline-none hover:bg-active hover:text-primary focus-visible:bg-active",
          tab.pinned && "opacity-40",
        )}
      >
        <Icon name="close" size={12} />
      </button>
    </div>,
  );
});
