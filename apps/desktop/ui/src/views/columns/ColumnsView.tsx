// The columns view: the shown folder and every folder above it side by side, each in its own
// column, and a preview column for the chosen item. Ancestor columns are listed beside the
// tab's own listing; the view keeps its right end in sight.

import { useVirtualizer } from "@tanstack/react-virtual";
import { useEffect, useLayoutEffect, useMemo, useRef, useState, type KeyboardEvent } from "react";
import type { ListingEntry } from "../../model/entry";
import { localLocation } from "../../model/locations";
import { pathSegments, type PathSegment } from "../../model/pathSegments";
import { pathsEqual } from "../../model/paths";
import type { BrowserTab } from "../../model/tab";
import { COLUMN_STEPS } from "../../model/viewKeys";
import { useBrowserStore } from "../../stores/browserStore";
import { affectedFolders } from "../../features/operations";
import { FolderViewRoot } from "../FolderViewRoot";
import { localTextDrop } from "../textDrop";
import { useCellContext, useFolderView, useMountTime } from "../useFolderView";
import { useViewport } from "../useViewport";
import { useEntrySource, useShownChildren } from "../side/sideEntries";
import { useFinishedJobs, useSideListings } from "../side/useSideListings";
import { FolderColumn, type ColumnState } from "./FolderColumn";
import { PreviewColumn } from "./PreviewColumn";

const NARROW_WIDTH = 560;
const PREVIEW_WIDTH = 280;
const OVERSCAN = 1;

type Column = { kind: "folder"; segment: PathSegment; width: number } | { kind: "preview"; width: number };

const reducedMotion = () =>
  document.documentElement.dataset.reducedMotion === "reduce" ||
  (typeof window.matchMedia === "function" && window.matchMedia("(prefers-reduced-motion: reduce)").matches);

export function ColumnsView({ tab, entries }: { tab: BrowserTab; entries: ListingEntry[] }) {
  const scrollRef = useRef<HTMLDivElement>(null);
  const viewport = useViewport(scrollRef);
  const platform = useBrowserStore((state) => state.platform);
  const context = useCellContext(tab, useMountTime());
  const { listings, snapshot } = useSideListings("cols");
  const children = useShownChildren(tab);
  useEntrySource(tab.id, entries, snapshot);

  const [resizing, setResizing] = useState<{ path: string; width: number } | null>(null);
  const segments = useMemo(() => pathSegments(tab.location.path, platform), [tab.location.path, platform]);
  const narrow = viewport.width > 0 && viewport.width < NARROW_WIDTH;
  const columns = useMemo<Column[]>(() => {
    const widthOf = (path: string) => (resizing?.path === path ? resizing.width : (tab.columnWidths[path] ?? tab.columnWidth));
    const shown = narrow ? segments.slice(-1) : segments;
    const folders: Column[] = shown.map((segment) => ({ kind: "folder", segment, width: widthOf(segment.path) }));
    return narrow ? folders : [...folders, { kind: "preview", width: PREVIEW_WIDTH }];
  }, [segments, narrow, resizing, tab.columnWidths, tab.columnWidth]);
  const widthsKey = columns.map((column) => column.width).join(",");

  const virtualizer = useVirtualizer({
    horizontal: true,
    count: columns.length,
    getScrollElement: () => scrollRef.current,
    estimateSize: (index) => columns[index].width,
    getItemKey: (index) => {
      const column = columns[index];
      return column.kind === "folder" ? column.segment.key : "preview";
    },
    overscan: OVERSCAN,
  });
  useLayoutEffect(() => virtualizer.measure(), [virtualizer, widthsKey]);

  // The right end stays in sight: smoothly after a move or a settled width change, at once otherwise.
  const last = useRef({ path: "", widths: "", viewWidth: 0 });
  useEffect(() => {
    const element = scrollRef.current;
    if (!element) return;
    const before = last.current;
    last.current = { path: tab.location.path, widths: widthsKey, viewWidth: viewport.width };
    const moved = before.path !== tab.location.path;
    const settledWidths = before.widths !== widthsKey && before.viewWidth === viewport.width && resizing === null;
    const smooth = before.path !== "" && (moved || settledWidths) && !reducedMotion();
    element.scrollTo({ left: element.scrollWidth, behavior: smooth ? "smooth" : "instant" });
  }, [tab.location.path, columns.length, widthsKey, viewport.width, resizing]);

  // Sideways with Shift (by the larger delta) or when the wheel moves more sideways than down; never with Ctrl.
  useEffect(() => {
    const element = scrollRef.current;
    if (!element) return;
    const onWheel = (event: WheelEvent) => {
      if (event.ctrlKey) return;
      const larger = Math.abs(event.deltaX) >= Math.abs(event.deltaY) ? event.deltaX : event.deltaY;
      if (event.shiftKey) element.scrollLeft += larger;
      else if (event.deltaX !== 0 && Math.abs(event.deltaX) >= Math.abs(event.deltaY)) element.scrollLeft += event.deltaX;
      else return;
      event.preventDefault();
    };
    element.addEventListener("wheel", onWheel, { passive: false });
    return () => element.removeEventListener("wheel", onWheel);
  }, []);

  // The loaded ancestor columns of the folders a finished job changed are listed again.
  useFinishedJobs((job) => {
    const changed = [...affectedFolders(job, platform), ...(job.destination ? [job.destination] : [])];
    for (const path of snapshot.keys()) {
      if (pathsEqual(path, tab.location.path, platform)) continue;
      if (changed.some((folder) => pathsEqual(folder, path, platform))) listings.load(path, true);
    }
  });

  const view = useFolderView(tab, entries, COLUMN_STEPS, context);
  const onKeyDown = (event: KeyboardEvent) => {
    const plain = !event.altKey && !event.ctrlKey && !event.metaKey && !event.shiftKey;
    const store = useBrowserStore.getState();
    if (plain && event.key === "ArrowRight") {
      const active = entries.find((entry) => entry.id === tab.activeId);
      if (active?.kind === "folder") void store.navigate(tab.id, localLocation(active.id), { recordRecent: true });
    } else if (plain && event.key === "ArrowLeft") {
      if (tab.location.provider === "local") void store.goUp(tab.id);
    } else return view.onKeyDown(event);
    event.preventDefault();
    event.stopPropagation();
  };

  const currentState: ColumnState = tab.error
    ? { status: "error", entries, error: tab.error.message }
    : { status: tab.loading && !entries.length ? "loading" : "ready", entries, error: null, streaming: tab.streaming && entries.length > 0 };

  return (
    <div className="flex min-h-0 flex-1 flex-col" {...localTextDrop}>
      <FolderViewRoot tab={tab} testId="columns-view" scrollRef={scrollRef} itemCount={entries.length} view={{ ...view, onKeyDown }}>
        <div className="relative h-full" style={{ width: virtualizer.getTotalSize() }} data-column-count={columns.length}>
          {virtualizer.getVirtualItems().map((item) => {
            const column = columns[item.index];
            const style = { width: column.width, transform: `translateX(${item.start}px)` };
            if (column.kind === "preview")
              return <PreviewColumn key={item.key} tab={tab} entries={entries} listings={snapshot} context={context} style={style} />;
            const current = item.index === columns.length - (narrow ? 1 : 2);
            const { segment } = column;
            const listing = snapshot.get(segment.path);
            const state: ColumnState = current
              ? currentState
              : {
                  status: listing?.status ?? "loading",
                  entries: children(listing?.entries ?? []),
                  error: listing?.error ?? null,
                  streaming: listing?.status === "loading",
                };
            return (
              <FolderColumn
                key={item.key}
                tab={tab}
                segment={segment}
                state={state}
                current={current}
                highlighted={current ? null : (segments[segments.indexOf(segment) + 1]?.path ?? null)}
                view={view}
                context={context}
                style={style}
                onAppear={current ? undefined : () => listings.load(segment.path)}
                onRetry={() => (current ? void useBrowserStore.getState().refresh(tab.id) : listings.load(segment.path, true))}
                onResize={(width) => setResizing({ path: segment.path, width })}
                onResized={(width) => {
                  setResizing(null);
                  useBrowserStore.getState().updateViewPrefs(tab.id, { columnWidths: { ...tab.columnWidths, [segment.path]: width } });
                }}
              />
            );
          })}
        </div>
      </FolderViewRoot>
    </div>
  );
}
