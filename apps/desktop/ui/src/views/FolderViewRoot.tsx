// The focusable, scrolling root every flat folder view draws its items in, with the marquee
// and type-ahead drawn over it.

import type { KeyboardEvent, PointerEvent, ReactNode, RefObject } from "react";
import type { BrowserTab } from "../browser/tab";
import { currentFolderMarks } from "../dnd/dropMarks";
import type { MarqueeRect } from "./useMarquee";
import { MarqueeBox, TypeAheadBox } from "./ViewOverlays";

interface FolderViewRootProps {
  tab: BrowserTab;
  testId: string;
  scrollRef: RefObject<HTMLDivElement | null>;
  itemCount: number;
  onKeyDown: (event: KeyboardEvent) => void;
  onPointerDown: (event: PointerEvent<HTMLElement>) => void;
  marquee: MarqueeRect | null;
  typed: string;
  children: ReactNode;
}

export function FolderViewRoot(props: FolderViewRootProps) {
  const { tab } = props;
  return (
    <div className="relative flex min-h-0 flex-1 flex-col">
      <div
        ref={props.scrollRef}
        role="listbox"
        aria-label={tab.title}
        aria-multiselectable="true"
        aria-busy={tab.streaming}
        data-item-count={props.itemCount}
        tabIndex={0}
        data-testid={props.testId}
        data-view={tab.viewMode}
        data-tab-view={tab.id}
        {...currentFolderMarks(tab.location, tab.id)}
        className="min-h-0 flex-1 overflow-auto outline-none focus-visible:ring-2 focus-visible:ring-accent focus-visible:ring-inset"
        onKeyDown={props.onKeyDown}
        onPointerDown={props.onPointerDown}
      >
        {props.children}
      </div>
      <MarqueeBox rect={props.marquee} />
      <TypeAheadBox text={props.typed} />
    </div>
  );
}
