// The gallery view: the shown item large on a stage with its details, the tab's entries on a
// filmstrip below, and a toolbar for the zoom, in-place rotation, Open and Quick Look.

import { useVirtualizer } from "@tanstack/react-virtual";
import { useRef } from "react";
import { cellText, type CellContext } from "../../model/cells";
import type { ListingEntry } from "../../model/entry";
import type { BrowserTab } from "../../model/tab";
import { GALLERY_STEPS } from "../../model/viewKeys";
import { translate } from "../../i18n/translate";
import { useBrowserStore } from "../../stores/browserStore";
import { Button } from "../../ui/Button";
import { IconButton } from "../../ui/IconButton";
import { GalleryRotateButtons, PaneStatus, PreviewRenderer, previews, usePreviewSlot, usePreviews } from "../../features/preview";
import { FolderViewRoot } from "../FolderViewRoot";
import type { ItemHandlers } from "../itemFrame";
import { ItemCheckbox, ItemFrame } from "../ItemCells";
import { ItemIcon } from "../ItemIcon";
import { TagDots } from "../TagDots";
import { QuickLookButton, quickLookItem, shownItem, useQuickLookEnabled } from "../columns/PreviewColumn";
import { useCellContext, useFolderView, useFollowActive, useMountTime } from "../useFolderView";
import { useWheel } from "../useWheel";

const STAGE_DEBOUNCE_MS = 100;
const FILM_ITEM = 86;
const FILM_PITCH = 92;
const FILM_OVERSCAN = 4;

/** The card under the stage: kind, size (files only), dimensions and duration on one line. */
export function galleryFacts(entry: ListingEntry, context: CellContext): string {
  const parts = [cellText(entry, "kind", context)];
  if (entry.kind !== "folder" && typeof entry.size === "number") parts.push(cellText(entry, "size", context));
  if (entry.dimensions) parts.push(entry.dimensions);
  if (entry.durationMs !== undefined) parts.push(cellText(entry, "duration", context));
  return parts.join(" · ");
}

export function GalleryView({ tab, entries }: { tab: BrowserTab; entries: ListingEntry[] }) {
  const rootRef = useRef<HTMLDivElement>(null);
  const filmRef = useRef<HTMLDivElement>(null);
  const context = useCellContext(tab, useMountTime());
  const view = useFolderView(tab, entries, GALLERY_STEPS, context);
  useWheel(rootRef, tab.id, { zoom: true, sideways: false });
  useWheel(filmRef, tab.id, { zoom: true, sideways: true });
  const item = shownItem(tab, entries);

  const virtualizer = useVirtualizer({
    horizontal: true,
    count: entries.length,
    getScrollElement: () => filmRef.current,
    estimateSize: () => FILM_PITCH,
    overscan: FILM_OVERSCAN,
    paddingStart: 6,
    paddingEnd: 6,
    getItemKey: (index) => entries[index].id,
  });
  useFollowActive(tab.activeId, (id) => {
    const index = entries.findIndex((entry) => entry.id === id);
    if (index >= 0) virtualizer.scrollToIndex(index, { align: "auto" });
  });

  return (
    <FolderViewRoot tab={tab} testId="gallery-view" scrollRef={rootRef} itemCount={entries.length} view={view}>
      <div className="flex h-full min-h-0 flex-col">
        <GalleryToolbar tab={tab} item={item} view={view} context={context} />
        <Stage tab={tab} item={item} context={context} />
        <div
          ref={filmRef}
          role="group"
          aria-label={translate("browser.sideViews.filmstrip")}
          className="h-24 shrink-0 overflow-x-auto overflow-y-hidden border-t border-border-subtle"
          data-testid="filmstrip"
        >
          <div className="relative h-full" style={{ width: virtualizer.getTotalSize() }}>
            {virtualizer.getVirtualItems().map((film) => {
              const entry = entries[film.index];
              return (
                <FilmItem
                  key={film.key}
                  entry={entry}
                  label={cellText(entry, "name", context)}
                  selected={view.selected.has(entry.id) || entry.id === item?.id}
                  active={tab.activeId === entry.id}
                  handlers={view.handlers}
                  start={film.start}
                />
              );
            })}
          </div>
        </div>
      </div>
    </FolderViewRoot>
  );
}

function GalleryToolbar({
  tab,
  item,
  view,
  context,
}: {
  tab: BrowserTab;
  item: ListingEntry | null;
  view: ReturnType<typeof useFolderView>;
  context: CellContext;
}) {
  const canUndo = usePreviews((state) => state.rotateUndoStack.length > 0);
  const quickLook = useQuickLookEnabled(tab);
  const store = useBrowserStore.getState;
  return (
    <div className="flex h-10 shrink-0 items-center gap-1 border-b border-border-subtle px-2" data-testid="gallery-toolbar">
      <IconButton icon="minus" size="sm" label={translate("browser.status.zoomOut")} onClick={() => store().zoomView(tab.id, "out")} />
      <span className="w-12 text-center text-sm tabular-nums text-secondary" data-testid="gallery-zoom">
        {Math.round(tab.galleryZoom * 100)}%
      </span>
      <IconButton icon="plus" size="sm" label={translate("browser.status.zoomIn")} onClick={() => store().zoomView(tab.id, "in")} />
      <Button size="sm" variant="ghost" onClick={() => store().zoomView(tab.id, "reset")}>
        {translate("browser.sideViews.fit")}
      </Button>
      <span className="mx-1 h-5 w-px bg-(--border-subtle)" />
      <GalleryRotateButtons
        entry={item}
        disabled={tab.selection.length > 1}
        labels={[translate("browser.sideViews.rotateLeft"), translate("browser.sideViews.rotateRight")]}
      />
      {canUndo && (
        <Button size="sm" variant="ghost" data-testid="gallery-undo-rotate" onClick={() => void previews.getState().undoLastRotate()}>
          {translate("browser.sideViews.undoRotation")}
        </Button>
      )}
      <span className="flex-1" />
      {item && (
        <ItemCheckbox
          entry={item}
          label={cellText(item, "name", context)}
          selected={view.selected.has(item.id)}
          showCheckbox={view.showCheckboxes}
          handlers={view.handlers}
          className="mr-1"
        />
      )}
      <Button size="sm" disabled={!item} onClick={() => item && void store().openEntry(tab.id, item)}>
        {translate("common.open")}
      </Button>
      <QuickLookButton enabled={quickLook && item !== null} onClick={() => item && quickLookItem(tab, item)} />
    </div>
  );
}

function Stage({ tab, item, context }: { tab: BrowserTab; item: ListingEntry | null; context: CellContext }) {
  const previewable = item !== null && !item.missing && tab.location.provider !== "trash";
  const slot = usePreviewSlot("gallery", previewable ? { path: item.id, modifiedMs: item.modifiedMs, size: item.size } : null, {
    debounceMs: STAGE_DEBOUNCE_MS,
  });
  if (!item) {
    return (
      <div className="flex min-h-0 flex-1 items-center justify-center text-md text-secondary" data-testid="gallery-stage">
        {translate("browser.sideViews.selectToPreview")}
      </div>
    );
  }
  let body;
  if (slot.status === "loading") body = <PaneStatus loading />;
  else if (slot.status === "error") body = <PaneStatus loading={false} error={slot.error || translate("browser.sideViews.noPreview")} />;
  else if (slot.document) body = <PreviewRenderer document={slot.document} variant="gallery" compact imageZoom={tab.galleryZoom} />;
  else body = <ItemIcon entry={item} size={160} />;
  const extras = [item.title, item.author, item.album].filter(Boolean).join(" · ");
  return (
    <div className="flex min-h-0 flex-1 flex-col" data-testid="gallery-stage" data-stage-status={slot.status}>
      <div className="flex min-h-0 flex-1 items-center justify-center overflow-hidden">{body}</div>
      <div className="mx-auto mb-2 flex max-w-[80%] flex-col items-center gap-0.5 rounded-md bg-subtle px-4 py-2 text-center" data-testid="gallery-card">
        <div className="max-w-full truncate font-semibold text-primary">{cellText(item, "name", context)}</div>
        <div className="text-sm text-secondary">{galleryFacts(item, context)}</div>
        <div className="text-xs text-tertiary">{cellText(item, "modified", context)}</div>
        {extras && <div className="text-xs text-tertiary">{extras}</div>}
      </div>
    </div>
  );
}

function FilmItem(props: { entry: ListingEntry; label: string; selected: boolean; active: boolean; handlers: ItemHandlers; start: number }) {
  return (
    <ItemFrame
      {...props}
      showCheckbox={false}
      className="absolute top-[5px] flex flex-col items-center justify-center gap-1 p-1"
      style={{ width: FILM_ITEM, height: FILM_ITEM, transform: `translateX(${props.start}px)` }}
    >
      <ItemIcon entry={props.entry} size={52} />
      <span data-item-label="" className="w-full truncate text-center text-[10px] leading-tight">
        {props.label}
      </span>
      <TagDots tags={props.entry.tags} />
    </ItemFrame>
  );
}
