// The tab strip: the active pane's tabs in strip order and the new-tab button. Tabs reorder by
// dragging within the strip, move to another window's strip, or to a window of their own when
// dropped where nothing takes them.

import { useEffect, useMemo, useRef, type DragEvent } from "react";
import { translate } from "../../i18n/translate";
import { paneTabs } from "../../model/tabLayout";
import { useBrowserStore } from "../../stores/browserStore";
import { IconButton } from "../../ui/IconButton";
import { TabItem } from "./TabItem";
import { TabMenu } from "./TabMenu";
import { readTabDragPayload, tabDragPayload, TAB_DRAG_TYPE } from "./tabDrag";

interface DragState {
  index: number | null;
  handled: boolean;
}

export function TabStrip() {
  const tabs = useBrowserStore((state) => state.tabs);
  const activePane = useBrowserStore((state) => state.activePane);
  const activeTabId = useBrowserStore((state) => state.activeTabId);
  const shown = useMemo(() => paneTabs(tabs, activePane), [tabs, activePane]);
  const drag = useRef<DragState>({ index: null, handled: false });
  const tabElements = useRef(new Map<string, HTMLDivElement>());
  const store = useBrowserStore.getState;

  useEffect(() => {
    if (activeTabId) tabElements.current.get(activeTabId)?.scrollIntoView({ block: "nearest", inline: "nearest" });
  }, [activeTabId]);

  const accepts = (event: DragEvent) => drag.current.index !== null || event.dataTransfer.types.includes(TAB_DRAG_TYPE);

  const dropAt = (event: DragEvent, position: number) => {
    event.preventDefault();
    event.stopPropagation();
    const from = drag.current.index;
    drag.current.index = null;
    if (from !== null) {
      drag.current.handled = true;
      const to = Math.min(position, shown.length - 1);
      if (from !== to) store().reorderTabs(from, to);
      return;
    }
    const payload = readTabDragPayload(event.dataTransfer.getData(TAB_DRAG_TYPE));
    if (payload) store().adoptDroppedTab(payload, position);
  };

  const onStripDragOver = (event: DragEvent) => {
    if (!shown.length || !accepts(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = "move";
  };

  return (
    <div className="no-drag no-scrollbar flex h-full min-w-0 items-end overflow-x-auto overflow-y-hidden">
      <div
        role="group"
        aria-label={translate("tabs.label")}
        className="flex h-full items-end gap-0.5 pt-1.5"
        data-drop-kind="tab"
        data-tab-id="new"
        data-drop-label={translate("tabs.newTab")}
        onDragOver={onStripDragOver}
        onDrop={(event) => shown.length && accepts(event) && dropAt(event, shown.length)}
      >
        {shown.map((tab, index) => (
          <TabItem
            key={tab.id}
            ref={(element) => {
              if (element) tabElements.current.set(tab.id, element);
              else tabElements.current.delete(tab.id);
            }}
            tab={tab}
            active={tab.id === activeTabId}
            menu={(children) => (
              <TabMenu tab={tab} isLast={index === shown.length - 1} isOnly={shown.length === 1}>
                {children}
              </TabMenu>
            )}
            onDragStart={(event) => {
              drag.current = { index, handled: false };
              event.dataTransfer.effectAllowed = "move";
              event.dataTransfer.setData(TAB_DRAG_TYPE, tabDragPayload(tab));
              event.dataTransfer.setData("text/plain", String(index));
            }}
            onDragOver={(event) => {
              event.preventDefault();
              event.stopPropagation();
              event.dataTransfer.dropEffect = "move";
            }}
            onDrop={(event) => dropAt(event, index)}
            onDragEnd={(event) => {
              const { handled } = drag.current;
              drag.current = { index: null, handled: false };
              const paneCount = paneTabs(store().tabs, tab.pane).length;
              if (event.dataTransfer.dropEffect === "none") {
                if (paneCount > 1) void store().moveTabToNewWindow(tab.id);
              } else if (!handled) {
                // Another window's strip took it.
                store().closeTab(tab.id);
              }
            }}
          />
        ))}
      </div>
      <IconButton
        icon="plus"
        size="sm"
        label={translate("shell.newTab")}
        tooltip={`${translate("shell.newTab")} (Ctrl+T)`}
        className="mb-0.5 ml-1 shrink-0 self-center"
        onClick={() => store().createTab()}
      />
    </div>
  );
}
