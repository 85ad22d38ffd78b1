// Quick Look: a modal preview of the selection with navigation, a slideshow, full screen, the
// item's actions and details; and the registrations that let Space, the menus, the palette,
// the command bar and the undo chain reach it.

import * as RadixDialog from "@radix-ui/react-dialog";
import { useEffect } from "react";
import { registerAction, registerFlag } from "../../actions/registry";
import { translate } from "../../i18n/translate";
import { displayName } from "../../model/cells";
import type { ListingEntry } from "../../model/entry";
import { useBrowserStore } from "../../stores/browserStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { cn } from "../../ui/cn";
import { IconButton } from "../../ui/IconButton";
import { ItemIcon } from "../../views/ItemIcon";
import { contentOf } from "./previewContent";
import { PaneStatus } from "./PreviewPane";
import { openItem, openWithDialog, showInFolder, step, useQuickLookModel, type QuickLookModel } from "./quickLookModel";
import { QuickLookPanel } from "./QuickLookPanel";
import { neighbours, slideshowAdvances, slideshowDelay } from "./quickLookSteps";
import { PreviewRenderer } from "./renderers/PreviewRenderer";
import { Button } from "../../ui/Button";
import { usePreviewSlot, type SlotView } from "./usePreviewSlot";
import { previews, usePreviews } from "./windowPreviews";

const QUICK_LOOK_DEBOUNCE_MS = 50;
const PREFETCH_DELAY_MS = 140;

const TYPING = "input, textarea, select, [contenteditable]:not([contenteditable='false'])";
const PRESSABLE = "button, a[href], video, audio, [role='button']";

/** The keys Quick Look takes while open, before anything else in the window sees them. */
function useQuickLookKeys(model: QuickLookModel) {
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const store = previews.getState();
      const space = event.code === "Space" || event.key === " ";
      const take = (run: () => void) => {
        event.preventDefault();
        event.stopPropagation();
        run();
      };
      if (event.key === "Escape") return take(store.closeQuickLook);
      if (space && event.altKey && event.shiftKey && !event.ctrlKey && !event.metaKey) return take(store.toggleQuickLookFullscreen);
      const focused = document.activeElement;
      if (focused?.closest(TYPING)) return;
      if (space && !event.ctrlKey && !event.altKey && !event.metaKey) {
        if (!focused?.closest(PRESSABLE)) take(store.closeQuickLook);
        return;
      }
      if (event.ctrlKey || event.altKey || event.metaKey) return;
      const direction = ({ ArrowLeft: "previous", ArrowRight: "next", Home: "first", End: "last" } as const)[event.key as "Home"];
      if (direction) take(() => step(model, direction));
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, [model]);
}

/** Warms the neighbours once the current document has been shown for a moment. */
function usePrefetchNeighbours(model: QuickLookModel, slot: SlotView) {
  const ready = slot.status === "ready";
  useEffect(() => {
    if (!ready || model.items.length < 2 || !model.current) return;
    const timer = setTimeout(() => {
      for (const entry of neighbours(model.items, model.current?.id ?? null)) {
        previews.getState().prefetchPreview({ path: entry.id, modifiedMs: entry.modifiedMs, size: entry.size });
      }
    }, PREFETCH_DELAY_MS);
    return () => clearTimeout(timer);
  }, [ready, model]);
}

function useSlideshow(model: QuickLookModel, slot: SlotView) {
  const on = usePreviews((state) => state.quickLookSlideshow);
  const interval = useSettingsStore((state) => state.settings?.preview?.slideshowIntervalMs);
  const type = slot.document ? (contentOf(slot.document)?.type ?? "none") : undefined;
  useEffect(() => {
    if (!on || model.indexShown || model.items.length < 2 || !slideshowAdvances(type)) return;
    const timer = setTimeout(() => step(model, "next"), slideshowDelay(interval));
    return () => clearTimeout(timer);
  }, [on, model, type, interval]);
}

function IndexGrid({ model, nameOf }: { model: QuickLookModel; nameOf: (entry: ListingEntry) => string }) {
  const choose = (entry: ListingEntry) => {
    if (model.tabId) useBrowserStore.getState().selectOnly(model.tabId, entry.id);
    previews.getState().showQuickLookDetail();
  };
  return (
    <ul className="grid gap-3 overflow-auto p-4" style={{ gridTemplateColumns: "repeat(auto-fill, minmax(132px, 1fr))" }} data-testid="quick-look-grid">
      {model.selected.map((entry) => (
        <li key={entry.id}>
          <button
            type="button"
            onClick={() => choose(entry)}
            className="flex w-full flex-col items-center gap-2 rounded-lg border border-border-subtle bg-surface p-3 text-center hover:bg-hover focus-visible:outline-2 focus-visible:outline-accent"
          >
            <ItemIcon entry={entry} size={84} />
            <span className="w-full truncate text-sm text-primary">{nameOf(entry)}</span>
          </button>
        </li>
      ))}
    </ul>
  );
}

function SingleBody({ model, slot, entry }: { model: QuickLookModel; slot: SlotView; entry: ListingEntry }) {
  if (slot.status === "idle" || slot.status === "loading") return <PaneStatus loading />;
  if (slot.status === "error" || !slot.document) {
    return (
      <div className="flex flex-col items-center">
        <PaneStatus loading={false} error={slot.error} />
        <Button size="sm" variant="primary" onClick={() => void openItem(model, entry)}>
          {translate("preview.open")}
        </Button>
      </div>
    );
  }
  return (
    <PreviewRenderer
      document={slot.document}
      variant="overlay"
      actions={{
        onOpen: entry.missing ? undefined : () => void openItem(model, entry),
        onShowInFolder: model.showInFolder ? () => showInFolder(entry) : undefined,
        onOpenWith: entry.kind === "file" && !entry.missing ? () => openWithDialog(entry) : undefined,
      }}
    />
  );
}

function OpenQuickLook() {
  const model = useQuickLookModel();
  const fullscreen = usePreviews((state) => state.quickLookFullscreen);
  const slideshow = usePreviews((state) => state.quickLookSlideshow);
  const showExtensions = useSettingsStore((state) => state.settings?.views?.showExtensions ?? true);
  const entry = model.current;
  const slot = usePreviewSlot("quicklook", !model.indexShown && entry ? { path: entry.id, modifiedMs: entry.modifiedMs, size: entry.size } : null, {
    debounceMs: QUICK_LOOK_DEBOUNCE_MS,
  });
  useQuickLookKeys(model);
  usePrefetchNeighbours(model, slot);
  useSlideshow(model, slot);
  useEffect(() => {
    if (model.tabMissing) previews.getState().closeQuickLook();
  }, [model.tabMissing]);

  const store = previews.getState();
  const nameOf = (item: ListingEntry) => displayName(item, showExtensions);
  const name = entry ? nameOf(entry) : "";
  const position = entry ? model.items.findIndex((item) => item.id === entry.id) + 1 : 0;
  let chip = "";
  if (model.indexShown) chip = translate("preview.quickLook.selectedChip", { total: model.selected.length });
  else if (model.items.length > 0 && position > 0) chip = translate("preview.quickLook.positionChip", { current: position, total: model.items.length });
  const navigable = !model.indexShown && model.items.length > 1;

  return (
    <RadixDialog.Root open onOpenChange={(open) => !open && store.closeQuickLook()}>
      <RadixDialog.Portal>
        <RadixDialog.Overlay className="animate-fade-in fixed inset-0 z-(--z-overlay) bg-scrim" />
        <RadixDialog.Content
          aria-label={translate("preview.quickLook.label")}
          aria-labelledby={undefined}
          data-testid="quick-look"
          onOpenAutoFocus={(event) => {
            event.preventDefault();
            (event.currentTarget as HTMLElement).focus({ preventScroll: true });
          }}
          // The store gives focus back to what had it when Quick Look opened.
          onCloseAutoFocus={(event) => event.preventDefault()}
          // Focus rests on the dialog itself only to take its keys; the window's focus ring would frame all of it.
          style={{ outline: "none" }}
          className={cn(
            "surface-dialog fixed z-(--z-modal) flex flex-col overflow-hidden",
            fullscreen ? "inset-0 rounded-none" : "top-1/2 left-1/2 h-[min(780px,90vh)] w-[min(1180px,94vw)] -translate-x-1/2 -translate-y-1/2",
          )}
        >
          <RadixDialog.Title className="sr-only">{name || translate("preview.quickLook.label")}</RadixDialog.Title>
          <RadixDialog.Description className="sr-only">{translate("preview.quickLook.description")}</RadixDialog.Description>
          <header className="flex h-12 shrink-0 items-center gap-2 border-b border-border-subtle px-3">
            <span className="min-w-0 truncate font-semibold text-primary" data-testid="quick-look-name">
              {model.indexShown ? "" : name}
            </span>
            {chip && (
              <span className="shrink-0 rounded-full bg-subtle px-2 py-0.5 text-xs text-secondary tabular-nums" data-testid="quick-look-chip">
                {chip}
              </span>
            )}
            <span className="sr-only" aria-live="polite">
              {chip}
            </span>
            <span className="flex-1" />
            {navigable && (
              <>
                <IconButton icon="chevronLeft" size="sm" label={translate("preview.quickLook.previous")} onClick={() => step(model, "previous")} />
                <IconButton icon="chevronRight" size="sm" label={translate("preview.quickLook.next")} onClick={() => step(model, "next")} />
              </>
            )}
            <IconButton
              icon={slideshow ? "pause" : "arrowRight"}
              size="sm"
              active={slideshow}
              label={translate(slideshow ? "preview.quickLook.pauseSlideshow" : "preview.quickLook.startSlideshow")}
              onClick={() => store.setQuickLookSlideshow(!slideshow)}
            />
            <IconButton
              icon="splitView"
              size="sm"
              active={fullscreen}
              label={translate(fullscreen ? "preview.quickLook.exitFullscreen" : "preview.quickLook.fullscreen")}
              onClick={store.toggleQuickLookFullscreen}
            />
            <IconButton
              icon="close"
              size="sm"
              label={translate("preview.quickLook.close")}
              tooltip={translate("preview.quickLook.closeTooltip")}
              onClick={store.closeQuickLook}
            />
          </header>
          {model.indexShown ? (
            <div className="min-h-0 flex-1 overflow-auto">
              <IndexGrid model={model} nameOf={nameOf} />
            </div>
          ) : (
            <div className="flex min-h-0 flex-1 flex-col min-[900px]:flex-row">
              <div className="min-h-0 min-w-0 flex-1 overflow-auto" data-testid="quick-look-body">
                {entry && <SingleBody model={model} slot={slot} entry={entry} />}
              </div>
              {entry && <QuickLookPanel model={model} entry={entry} name={name} document={slot.status === "ready" ? slot.document : null} />}
            </div>
          )}
          <footer className="shrink-0 border-t border-border-subtle px-3 py-1.5 text-xs text-tertiary">{translate("preview.quickLook.footer")}</footer>
        </RadixDialog.Content>
      </RadixDialog.Portal>
    </RadixDialog.Root>
  );
}

export function QuickLookOverlay() {
  const open = usePreviews((state) => state.quickLookOpen);
  useEffect(() => {
    const store = () => previews.getState();
    const removals = [
      registerAction("quickLook", { run: (target) => store().toggleQuickLook(target.tabId) }),
      registerAction("quickLookFullscreen", { run: () => store().toggleQuickLookFullscreen() }),
      registerAction("undoRotation", { run: () => store().undoLastRotate(), ready: () => store().rotateUndoStack.length > 0 }),
      registerFlag("quickLookOpen", () => store().quickLookOpen, previews.subscribe),
    ];
    return () => removals.forEach((remove) => remove());
  }, []);
  return open ? <OpenQuickLook /> : null;
}
