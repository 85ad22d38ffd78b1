// The focusable, scrolling root every flat folder view draws its items in, with the marquee
// and type-ahead drawn over it.

import type { ReactNode, RefObject } from "react";
import type { BrowserTab } from "../model/tab";
import { currentFolderMarks } from "../features/dnd";
import type { FolderView } from "./useFolderView";
import { MarqueeBox, TypeAheadBox } from "./ViewOverlays";

interface FolderViewRootProps {
  tab: BrowserTab;
  testId: string;
  scrollRef: RefObject<HTMLDivElement | null>;
  itemCount: number;
  view: Pick<FolderView, "onKeyDown" | "onPointerDown" | "marquee" | "typed">;
  children: ReactNode;
}

export function FolderViewRoot({ tab, testId, scrollRef, itemCount, view, children }: FolderViewRootProps) {
  return (
    <div className="relative flex min-h-0 flex-1 flex-col">
      <div
        ref={scrollRef}
        role="listbox"
        aria-label={tab.title}
        aria-multiselectable="true"
        aria-busy={tab.streaming}
        data-item-count={itemCount}
        tabIndex={0}
        data-testid={testId}
        data-view={tab.viewMode}
        data-tab-view={tab.id}
        {...currentFolderMarks(tab.location, tab.id)}
        className="min-h-0 flex-1 overflow-auto outline-none focus-visible:ring-2 focus-visible:ring-accent focus-visible:ring-inset"
        onKeyDown={view.onKeyDown}
        onPointerDown={view.onPointerDown}
      >
        {children}
      </div>
      <MarqueeBox rect={view.marquee} />
      <TypeAheadBox text={view.typed} />
    </div>
  );
}
