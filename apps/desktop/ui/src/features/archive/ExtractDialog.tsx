// The extract dialog: where the archive's items go and, when entries were chosen, which of them.
// The whole archive goes into a folder named after it; chosen entries go beside the archive.

import { useId, useState, type FormEvent } from "react";
import { translateCount } from "../../i18n/format";
import { translate } from "../../i18n/translate";
import { Checkbox } from "../../ui/Checkbox";
import { Dialog, FormFooter } from "../../ui/Dialog";
import { fieldLabel } from "../../ui/TextField";
import { extractFolderOf, useArchiveDialogs, type ExtractRequest } from "./archiveDialogs";
import { FolderField } from "../copy-move";

const lastSegment = (inner: string) => inner.split("/").filter(Boolean).pop() ?? inner;

function ExtractForm({ request }: { request: ExtractRequest }) {
  const close = useArchiveDialogs((state) => state.closeExtractDialog);
  const chosen = request.entries;
  const [destination, setDestination] = useState(() => (chosen.length ? request.parentFolder : extractFolderOf(request)));
  const [kept, setKept] = useState<ReadonlySet<string>>(() => new Set(chosen));
  const formId = useId();
  const entries = chosen.filter((entry) => kept.has(entry));
  const ready = destination.trim() !== "" && (chosen.length === 0 || entries.length > 0);

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (!ready) return;
    // Closed first: a password question may follow, and it is a dialog of its own.
    close();
    void useArchiveDialogs.getState().extractTo({ ...request, entries }, destination.trim());
  };
  const toggle = (entry: string, on: boolean) =>
    setKept((current) => {
      const next = new Set(current);
      if (on) next.add(entry);
      else next.delete(entry);
      return next;
    });

  return (
    <Dialog
      open
      onOpenChange={(open) => !open && close()}
      title={translate("archive.extractTitle", { name: request.archiveName })}
      description={translate(chosen.length ? "archive.extractChosenHint" : "archive.extractAllHint")}
      footer={<FormFooter formId={formId} submitLabel={translate("archive.extract")} ready={ready} onCancel={close} testId="extract-dialog-start" />}
    >
      <form id={formId} onSubmit={submit} className="flex flex-col gap-3" data-testid="extract-dialog">
        <FolderField label={translate("archive.destination")} value={destination} onChange={setDestination} autoFocus />
        {chosen.length > 0 && (
          <fieldset className="flex min-w-0 flex-col gap-1">
            <legend className={fieldLabel}>{translateCount("archive.entries", entries.length)}</legend>
            <div className="mt-1 flex max-h-44 flex-col gap-1 overflow-y-auto rounded-md border border-border-subtle px-2.5 py-2">
              {chosen.map((entry) => (
                <Checkbox key={entry} label={lastSegment(entry)} title={entry} checked={kept.has(entry)} onCheckedChange={(on) => toggle(entry, on)} />
              ))}
            </div>
          </fieldset>
        )}
      </form>
    </Dialog>
  );
}

/** Mounted once per window; each opening starts from the request's defaults. */
export function ExtractDialog() {
  const request = useArchiveDialogs((state) => state.extractDialog);
  return request ? <ExtractForm request={request} /> : null;
}
