// One pane of the pane area: its tab's page, and while the split view is on a header with the
// tab's title and a ring that marks the active pane. A press or focus inside makes it active.

import { createElement, type CSSProperties, type ReactNode } from "react";
import { useFeaturePanel } from "../actions/features";
import { translate } from "../i18n/translate";
import type { BrowserTab, PaneId } from "../model/tab";
import { useBrowserStore } from "../stores/browserStore";
import { cn } from "../ui/cn";
import { IconButton } from "../ui/IconButton";
import { FolderPage } from "./FolderPage";

interface PaneProps {
  pane: PaneId;
  tab: BrowserTab | undefined;
  split: boolean;
  active: boolean;
  className?: string;
  style?: CSSProperties;
}

function PaneHeader({ pane, tab }: { pane: PaneId; tab: BrowserTab | undefined }) {
  let end: ReactNode;
  if (pane === "secondary") {
    const label = translate("phase14.panes.closeSplit");
    end = <IconButton icon="close" size="sm" label={label} className="size-6" onClick={() => useBrowserStore.getState().closeSplitPane()} />;
  } else {
    end = <span className="text-xs text-tertiary">{translate("phase14.panes.primary")}</span>;
  }
  return (
    <div className="flex h-7 shrink-0 items-center gap-2 border-b border-border-subtle bg-surface px-2 text-sm text-secondary">
      <span className="min-w-0 flex-1 truncate font-medium">{tab?.title ?? translate("phase14.panes.empty")}</span>
      {end}
    </div>
  );
}

export function Pane({ pane, tab, split, active, className, style }: PaneProps) {
  // A feature's line above the page for this provider (what an archive is), when one is installed.
  const Notice = useFeaturePanel(`notice:${tab?.location.provider ?? ""}`);
  const activate = () => {
    if (!active) useBrowserStore.getState().setActivePane(pane);
  };
  return (
    <section
      aria-label={translate(pane === "primary" ? "phase14.panes.primary" : "phase14.panes.secondary")}
      data-focus-region={pane === "primary" ? "content" : "content-secondary"}
      data-drop-kind="pane"
      data-drop-pane={pane}
      data-drop-path={tab?.location.provider === "local" ? tab.location.path : undefined}
      data-active-pane={active ? "true" : "false"}
      onPointerDownCapture={activate}
      onFocusCapture={activate}
      className={cn("relative flex min-h-0 min-w-0 flex-col", className)}
      style={style}
    >
      {split && <PaneHeader pane={pane} tab={tab} />}
      {Notice && tab && !tab.error && createElement(Notice, { tab })}
      <div className="flex min-h-0 flex-1 flex-col">
        <FolderPage tab={tab} />
      </div>
      {split && (
        // Above the pane's own backgrounds, and never in the way of the pointer.
        <div
          aria-hidden="true"
          className={cn("pointer-events-none absolute inset-0 z-10 ring-inset", active ? "ring-2 ring-accent" : "ring-1 ring-border-subtle")}
        />
      )}
    </section>
  );
}
