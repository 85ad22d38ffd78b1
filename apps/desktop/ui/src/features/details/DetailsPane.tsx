// The details pane beside the folder view: for the active tab's one selected item, its general
// information, the rotation of an image and its cloud status; a count for several.

import { useEffect, useState } from "react";
import { translate } from "../../i18n/translate";
import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import type { FileInfo } from "../../ipc/generated/records";
import type { ListingEntry } from "../../model/entry";
import { showsDiskFiles } from "../../model/locations";
import type { BrowserTab } from "../../model/tab";
import { Callout } from "../../ui/Callout";
import { Icon } from "../../ui/Icon";
import { ItemIcon } from "../../views/ItemIcon";
import { CloudStatusSection } from "../cloud";
import { generalRows, InfoRows } from "../get-info";
import { DetailsRotation } from "../preview";

// Arrow keys move the selection quickly; the information is read once it rests.
const READ_DELAY_MS = 120;

function PaneNote({ text }: { text: string }) {
  return (
    <div className="flex flex-col items-center gap-3 px-6 py-10 text-center" data-testid="details-empty">
      <span className="flex size-10 items-center justify-center rounded-full bg-subtle text-tertiary">
        <Icon name="info" size={20} />
      </span>
      <p className="text-md text-secondary">{text}</p>
    </div>
  );
}

/** The item's record, read again when the item changes on disk or `version` moves. */
function useFileInfo(entry: ListingEntry | null, version: number) {
  const [answer, setAnswer] = useState<{ path: string; info: FileInfo | null; error: string | null } | null>(null);
  const path = entry?.id ?? null;
  const modifiedMs = entry?.modifiedMs;
  useEffect(() => {
    if (!path) return;
    let live = true;
    const timer = setTimeout(() => {
      api.get_file_info({ paths: [path] }).then(
        ([info]) => live && setAnswer({ path, info: info ?? null, error: null }),
        (failure: unknown) => live && setAnswer({ path, info: null, error: normalizeError(failure).message }),
      );
    }, READ_DELAY_MS);
    return () => {
      live = false;
      clearTimeout(timer);
    };
  }, [path, modifiedMs, version]);
  return answer && answer.path === path ? answer : null;
}

/** One local folder's total size, measured on its own request; unknown (undefined) on a failure. */
function useFolderSize(path: string | null, known: number | undefined) {
  const [answer, setAnswer] = useState<{ path: string; bytes: number } | null>(null);
  useEffect(() => {
    if (!path || known !== undefined) return;
    let live = true;
    const timer = setTimeout(() => {
      api.calculate_folder_sizes({ requestId: `details-size-${Date.now()}`, paths: [path] }).then(
        (sizes) => {
          const bytes = sizes?.[path];
          if (live && typeof bytes === "number" && Number.isFinite(bytes)) setAnswer({ path, bytes });
        },
        () => undefined,
      );
    }, READ_DELAY_MS);
    return () => {
      live = false;
      clearTimeout(timer);
    };
  }, [path, known]);
  return known ?? (answer?.path === path ? answer.bytes : undefined);
}

function ItemDetails({ tab, entry }: { tab: BrowserTab; entry: ListingEntry }) {
  const provider = tab.location.provider;
  // A tag view lists files on disk too, and like a folder may change them.
  const writable = provider === "local" || provider === "tag";
  const onDisk = (writable || showsDiskFiles(provider)) && !entry.missing;
  const [version, setVersion] = useState(0);
  const answer = useFileInfo(onDisk ? entry : null, version);
  const measured = provider === "local" && entry.kind === "folder" && onDisk ? entry.id : null;
  const folderSize = useFolderSize(measured, measured ? tab.folderSizes?.[measured] : undefined);
  return (
    <div className="flex flex-col gap-4 p-4" data-testid="details-pane-body">
      <div className="flex min-w-0 items-center gap-3">
        <ItemIcon entry={entry} size={40} />
        <div className="min-w-0 flex-1">
          <div className="font-semibold break-words text-primary">{entry.name}</div>
          {answer?.info && <div className="text-sm text-tertiary">{answer.info.kindLabel}</div>}
        </div>
      </div>
      {onDisk && !answer && <p className="text-sm text-tertiary">{translate("getInfo.loading")}</p>}
      {answer?.error && <Callout tone="danger">{answer.error}</Callout>}
      {answer?.info && <InfoRows rows={generalRows(folderSize === undefined ? answer.info : { ...answer.info, size: folderSize })} />}
      {onDisk && <DetailsRotation entry={entry} writable={writable} />}
      {onDisk && <CloudStatusSection paths={[entry.id]} onInvoked={() => setVersion((value) => value + 1)} />}
    </div>
  );
}

export function DetailsPane({ tab }: { tab: BrowserTab }) {
  const chosen = new Set(tab.selection);
  const selected = tab.entries.filter((entry) => chosen.has(entry.id));
  if (selected.length === 0) return <PaneNote text={translate("detailsPane.empty")} />;
  if (selected.length > 1) return <PaneNote text={translate("detailsPane.many", { count: selected.length })} />;
  return <ItemDetails key={selected[0].id} tab={tab} entry={selected[0]} />;
}
