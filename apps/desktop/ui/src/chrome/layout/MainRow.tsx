// The row between the command bar and the status bar: the sidebar or its collapsed column, the
// content region with the pane area, and the side panes, beside the content in wide windows and
// over it in narrow ones.

import { createElement, useState, type ReactNode } from "react";
import { useFeaturePanel } from "../../actions/features";
import { translate } from "../../i18n/translate";
import { useBrowserStore } from "../../stores/browserStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { useWindowStore } from "../../stores/windowStore";
import { cn } from "../../ui/cn";
import { clampWidth, panesOverlay, type ResizableRegion } from "../paneSizes";
import { CollapsedSidebar, Sidebar } from "../sidebar/Sidebar";
import { Resizer } from "./Resizer";
import { SidePane } from "./SidePane";

const SETTING: Record<ResizableRegion, "sidebarWidth" | "previewPaneWidth" | "detailsPaneWidth"> = {
  sidebar: "sidebarWidth",
  preview: "previewPaneWidth",
  details: "detailsPaneWidth",
};
const DEFAULT_WIDTH: Record<ResizableRegion, number> = { sidebar: 260, preview: 320, details: 300 };
const LABEL: Record<ResizableRegion, string> = { sidebar: "sidebar.label", preview: "panes.preview", details: "panes.details" };

/** The stored width, or the one being dragged; drags stay in this window until released. */
function useRegionWidth(region: ResizableRegion) {
  const stored = useSettingsStore((state) => state.settings?.shell?.[SETTING[region]]);
  const mutate = useSettingsStore((state) => state.mutate);
  const [dragging, setDragging] = useState<number | null>(null);
  const width = dragging ?? clampWidth(region, stored ?? DEFAULT_WIDTH[region]);
  const resizer = (
    <Resizer
      region={region}
      label={translate(LABEL[region])}
      width={width}
      onPreview={setDragging}
      onCommit={(next) => {
        setDragging(null);
        if (next !== stored) void mutate((draft) => void (draft.shell[SETTING[region]] = next));
      }}
    />
  );
  return { width, resizer };
}

function SidebarColumn() {
  const { width, resizer } = useRegionWidth("sidebar");
  return (
    <>
      <div className="flex h-full shrink-0 border-r border-border-subtle" style={{ width }}>
        <div className="min-w-0 flex-1">
          <Sidebar />
        </div>
      </div>
      {resizer}
    </>
  );
}

function PaneColumn({ kind }: { kind: "preview" | "details" }) {
  const { width, resizer } = useRegionWidth(kind);
  // The subsystem that fills the pane installs it as the panel "pane:<kind>"; it follows the active tab.
  const Panel = useFeaturePanel(`pane:${kind}`);
  const tab = useBrowserStore((state) => state.tabs.find((item) => item.id === state.activeTabId));
  return (
    <div className="flex h-full shrink-0">
      {resizer}
      <SidePane kind={kind} style={{ width }}>
        {/* The installed component keeps its identity, so the pane is not remounted on each render. */}
        {Panel && tab && createElement(Panel, { tab })}
      </SidePane>
    </div>
  );
}

export function MainRow({ children }: { children: ReactNode }) {
  const shell = useSettingsStore((state) => state.settings?.shell);
  const windowWidth = useWindowStore((state) => state.innerWidth);
  const previewOpen = shell?.previewPaneOpen ?? false;
  const detailsOpen = shell?.detailsPaneOpen ?? false;
  const overlay = panesOverlay(windowWidth, previewOpen || detailsOpen);
  return (
    <div className="relative flex min-h-0 flex-1" data-testid="main-row">
      {shell?.sidebarCollapsed ? <CollapsedSidebar /> : <SidebarColumn />}
      <div id="main-content" role="region" aria-label={translate("shell.contentRegion")} data-region="content" className="flex min-w-0 flex-1 flex-col">
        {children}
      </div>
      {(previewOpen || detailsOpen) && (
        <div
          data-testid="side-panes"
          data-overlay={overlay}
          className={cn("flex h-full", overlay && "absolute inset-y-0 right-0 z-(--z-overlay) border-l-2 border-border-strong shadow-(--shadow-lg)")}
        >
          {previewOpen && <PaneColumn kind="preview" />}
          {detailsOpen && <PaneColumn kind="details" />}
        </div>
      )}
    </div>
  );
}
