// Pieces the update dialog and the Updates section share: the download bar, the notes and the
// downloaded package where nothing installs it.

import { translate } from "../../i18n/translate";
import { copyPathText } from "../../services/copyPathText";
import { Button } from "../../ui/Button";
import { Icon } from "../../ui/Icon";
import { assetSize, barWidth } from "./updateRules";
import { useUpdatesStore } from "./updatesStore";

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

/** Where the platform installs nothing: the verified package's path, to show or copy. */
export function DownloadedPackage({ path, bytes }: { path: string; bytes: number }) {
  const { showInFolder } = useUpdatesStore((state) => state.context);
  return (
    <div className="flex flex-col gap-2" data-testid="downloaded-package">
      <p>{translate("updates.dialog.readyManual", { size: assetSize(bytes) })}</p>
      <p className="selectable rounded-md border border-border-subtle bg-surface px-2.5 py-1.5 font-mono text-sm break-all text-primary">{path}</p>
      <div className="flex flex-wrap gap-2">
        <Button size="sm" onClick={() => showInFolder(path)}>
          <Icon name="folderOpen" />
          {translate("updates.actions.showInFolder")}
        </Button>
        <Button size="sm" variant="ghost" onClick={() => void copyPathText(path)}>
          <Icon name="copy" />
          {translate("updates.actions.copyPath")}
        </Button>
      </div>
    </div>
  );
}
