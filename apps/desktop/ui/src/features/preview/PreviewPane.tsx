// The Preview pane beside the folder view: the active tab's one selected item drawn by its
// renderer, a summary of a multiple selection, or what to do to see a preview.

import { formatBytes, translateCount } from "../../i18n/format";
import { translate } from "../../i18n/translate";
import type { ListingEntry } from "../../model/entry";
import type { BrowserTab } from "../../model/tab";
import { useBrowserStore } from "../../stores/browserStore";
import { Spinner } from "../../ui/Feedback";
import { Icon } from "../../ui/Icon";
import { ItemIcon } from "../../views/ItemIcon";
import { PreviewRenderer } from "./renderers/PreviewRenderer";
import { usePreviewSlot } from "./usePreviewSlot";

const PANE_DEBOUNCE_MS = 120;
const SUMMARY_ICONS = 6;

// Archive entries are previewed as the files the back end extracts them to.
const previewableProvider = (tab: BrowserTab) => ["local", "tag", "archive"].includes(tab.location.provider);

function PaneMessage({ trash, keyCap }: { trash: boolean; keyCap: boolean }) {
  return (
    <div className="flex flex-col items-center gap-3 px-6 py-10 text-center" data-testid="preview-empty">
      <span className="flex size-10 items-center justify-center rounded-full bg-subtle text-tertiary">
        <Icon name="eye" size={20} />
      </span>
      <p className="text-md text-secondary">{translate(trash ? "preview.pane.trash" : "preview.pane.empty")}</p>
      {keyCap && <kbd className="rounded-sm border border-border-strong bg-subtle px-1.5 py-0.5 font-mono text-xs text-secondary">Space</kbd>}
    </div>
  );
}

export function PaneStatus({ loading, error }: { loading: boolean; error?: string | null }) {
  if (loading) {
    return (
      <div className="flex items-center justify-center gap-2 px-4 py-10 text-md text-secondary">
        <Spinner />
        <span>{translate("preview.loading")}</span>
      </div>
    );
  }
  return (
    <p role="alert" className="px-4 py-10 text-center text-md text-secondary">
      {error || translate("preview.failed")}
    </p>
  );
}

function SelectionSummary({ entries }: { entries: ListingEntry[] }) {
  const bytes = entries.reduce((sum, entry) => sum + (entry.kind === "folder" ? 0 : (entry.size ?? 0)), 0);
  return (
    <div className="flex flex-col gap-3 p-4" data-testid="preview-summary">
      <ul className="grid grid-cols-3 gap-2">
        {entries.slice(0, SUMMARY_ICONS).map((entry) => (
          <li key={entry.id} className="flex min-w-0 flex-col items-center gap-1">
            <ItemIcon entry={entry} size={44} />
            <span className="w-full truncate text-center text-xs text-secondary">{entry.name}</span>
          </li>
        ))}
      </ul>
      <div className="font-semibold text-primary">{translate("preview.pane.manyTitle", { count: entries.length })}</div>
      <div className="text-sm text-tertiary">{translateCount("preview.pane.manyLine", entries.length, { size: formatBytes(bytes) })}</div>
    </div>
  );
}

export function PreviewPane({ tab }: { tab: BrowserTab | undefined }) {
  const chosen = new Set(tab?.selection);
  const selected = tab ? tab.entries.filter((entry) => chosen.has(entry.id)) : [];
  const single = selected.length === 1 && tab && previewableProvider(tab) && !selected[0].missing ? selected[0] : null;
  const slot = usePreviewSlot("pane", single ? { path: single.id, modifiedMs: single.modifiedMs, size: single.size } : null, { debounceMs: PANE_DEBOUNCE_MS });
  const trash = tab?.location.provider === "trash";
  if (!tab || selected.length === 0) return <PaneMessage trash={trash} keyCap />;
  if (selected.length > 1) return <SelectionSummary entries={selected} />;
  if (!single) return <PaneMessage trash={trash} keyCap={false} />;
  if (slot.status === "idle" || slot.status === "loading") return <PaneStatus loading />;
  if (slot.status === "error" || !slot.document) return <PaneStatus loading={false} error={slot.error} />;
  return (
    <div className="h-full" data-testid="preview-pane-body">
      <PreviewRenderer document={slot.document} variant="pane" compact actions={{ onOpen: () => void useBrowserStore.getState().openEntry(tab.id, single) }} />
    </div>
  );
}
