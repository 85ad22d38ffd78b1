// Quick Look's side panel: the item's name and kind, its actions, the image quick actions and
// the details of the item and its document.

import type { ReactNode } from "react";
import { runAction, useActionRegistry } from "../../actions/registry";
import { formatBytes, formatDateTime } from "../../i18n/format";
import { translate } from "../../i18n/translate";
import type { PreviewDocument } from "../../ipc/generated/records";
import { formatDuration } from "../../model/cells";
import type { ListingEntry } from "../../model/entry";
import { isRotatable } from "../../model/imageKinds";
import { Button } from "../../ui/Button";
import { QuickLookActions } from "../actions";
import { shareItems } from "../nearby";
import { openItem, openWithDialog, showInFolder, type QuickLookModel } from "./quickLookModel";
import { RotateButtons, UndoRotationButton } from "./RotationButtons";
import { previews, usePreviews } from "./windowPreviews";
import { BreakableText } from "../../ui/BreakableText";

const DETAIL_LIMIT = 10;

function Group({ title, children }: { title?: string; children: ReactNode }) {
  return (
    <div className="flex flex-col gap-1.5">
      {title && <h3 className="text-xs font-semibold tracking-wide text-tertiary uppercase">{title}</h3>}
      <div className="flex flex-wrap gap-1.5">{children}</div>
    </div>
  );
}

function QuickActions({ entry }: { entry: ListingEntry }) {
  const rotating = usePreviews((state) => state.rotatingPaths.includes(entry.id));
  const undoable = usePreviews((state) => state.rotateUndoStack.length > 0);
  const undo = <UndoRotationButton disabled={!undoable} testId="quicklook-undo-rotate" />;
  if (!isRotatable(entry)) return undoable ? <Group title={translate("preview.quickLook.quickActions")}>{undo}</Group> : null;
  return (
    <Group title={translate("preview.quickLook.quickActions")}>
      <RotateButtons entry={entry} disabled={rotating} testIdPrefix="quicklook" />
      <Button size="sm" disabled={rotating} data-testid="quicklook-save-copy" onClick={() => void previews.getState().rotateImage(entry.id, "right", "copy")}>
        {translate("preview.quickLook.saveCopy")}
      </Button>
      {undo}
    </Group>
  );
}

/** Sends the item shown to a nearby device, while the window carries the action. */
function NearbyButton({ tabId, entry }: { tabId: string | null; entry: ListingEntry }) {
  const registered = useActionRegistry((state) => state.actions.sendNearby !== undefined);
  if (!registered) return null;
  return (
    <Button
      size="sm"
      title={translate("share.sendNearby")}
      disabled={entry.missing === true}
      onClick={() => runAction("sendNearby", { tabId: tabId ?? "", paths: [entry.id] })}
    >
      {translate("share.nearbyShort")}
    </Button>
  );
}

function detailRows(entry: ListingEntry, document: PreviewDocument | null): [string, string][] {
  const rows: [string, string][] = [];
  const metadata = document?.metadata;
  if (entry.kind !== "folder") rows.push([translate("preview.quickLook.size"), formatBytes(entry.size ?? document?.size ?? 0)]);
  if (metadata?.dimensions) rows.push([translate("preview.quickLook.dimensions"), metadata.dimensions]);
  if (metadata?.durationMs !== undefined) rows.push([translate("preview.quickLook.duration"), formatDuration(metadata.durationMs)]);
  if (entry.modifiedMs) rows.push([translate("preview.quickLook.modified"), formatDateTime(entry.modifiedMs)]);
  if (document?.truncated) rows.push([translate("preview.quickLook.note"), translate("preview.truncated")]);
  // The document's details may repeat a row above (its dimensions, say); each label shows once.
  const shown = new Set(rows.map(([label]) => label));
  for (const detail of (metadata?.details ?? []).slice(0, DETAIL_LIMIT)) if (!shown.has(detail.label)) rows.push([detail.label, detail.value]);
  rows.push([translate("preview.quickLook.location"), entry.id]);
  return rows;
}

export function QuickLookPanel({
  model,
  entry,
  name,
  document,
}: {
  model: QuickLookModel;
  entry: ListingEntry;
  name: string;
  document: PreviewDocument | null;
}) {
  const kind = document?.metadata.kindLabel || entry.kindLabel || translate(entry.kind === "folder" ? "preview.quickLook.folder" : "preview.quickLook.file");
  return (
    <aside
      aria-label={translate("preview.quickLook.details")}
      className="flex shrink-0 flex-col gap-4 overflow-auto border-t border-border-subtle p-4 min-[900px]:w-[260px] min-[900px]:border-t-0 min-[900px]:border-l"
    >
      <div className="min-w-0">
        <div className="font-semibold wrap-anywhere text-primary">
          <BreakableText text={name} />
        </div>
        <div className="text-sm text-tertiary">{kind}</div>
      </div>
      <Group>
        {!entry.missing && (
          <Button size="sm" variant="primary" onClick={() => void openItem(model, entry)}>
            {translate("preview.open")}
          </Button>
        )}
        {entry.kind === "file" && !entry.missing && (
          <Button size="sm" onClick={() => openWithDialog(entry)}>
            {translate("preview.openWith")}
          </Button>
        )}
        {model.showInFolder && (
          <Button size="sm" onClick={() => showInFolder(entry)}>
            {translate("preview.showInFolder")}
          </Button>
        )}
        <Button size="sm" title={translate("share.shareWithOs")} disabled={entry.missing === true} onClick={() => void shareItems([entry.id])}>
          {translate("share.menu")}
        </Button>
        <NearbyButton tabId={model.tabId} entry={entry} />
      </Group>
      <QuickLookActions path={entry.id} missing={entry.missing === true} group={(buttons) => <Group title={translate("actions.menu")}>{buttons}</Group>} />
      <QuickActions entry={entry} />
      <dl className="grid grid-cols-[auto_1fr] gap-x-3 gap-y-1 text-sm" data-testid="quick-look-details">
        {detailRows(entry, document).map(([label, value], index) => (
          <div key={index} className="contents">
            <dt className="text-tertiary">{label}</dt>
            <dd className="min-w-0 break-words text-primary select-text">{value}</dd>
          </div>
        ))}
      </dl>
    </aside>
  );
}
