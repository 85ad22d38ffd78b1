// Pieces the update dialog and the Updates section share: the download bar and the notes.

import { translate } from "../../i18n/translate";
import { barWidth } from "./updateRules";

export function DownloadBar({ percent }: { percent: number | null | undefined }) {
  return (
    <div
      role="progressbar"
      aria-label={translate("updates.actions.download")}
      aria-valuemin={0}
      aria-valuemax={100}
      aria-valuenow={percent ?? undefined}
      className="h-1.5 w-full overflow-hidden rounded-full bg-subtle"
    >
      <div className="h-full rounded-full bg-accent transition-[width] duration-200" style={{ width: `${barWidth(percent)}%` }} />
    </div>
  );
}

export function ReleaseNotes({ notes }: { notes: string }) {
  if (!notes) return null;
  return (
    <div className="flex flex-col gap-1.5">
      <h3 className="text-sm font-semibold text-secondary">{translate("updates.dialog.notes")}</h3>
      <pre className="max-h-48 overflow-auto rounded-md border border-border-subtle bg-surface p-2.5 font-mono text-sm whitespace-pre-wrap text-secondary">
        {notes}
      </pre>
    </div>
  );
}
