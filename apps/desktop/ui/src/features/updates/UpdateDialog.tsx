// The dialog that opens when a check finds an update: the installer, the download's progress,
// the notes, and the one button that downloads, installs and restarts (where the platform
// installs nothing: downloads and verifies, then shows the package).

import { translate } from "../../i18n/translate";
import { useSettingsStore } from "../../stores/settingsStore";
import { Button } from "../../ui/Button";
import { Dialog } from "../../ui/Dialog";
import { assetSize } from "./updateRules";
import { DownloadBar, DownloadedPackage, ReleaseNotes } from "./UpdateParts";
import { useUpdatesStore } from "./updatesStore";

export function UpdateDialog() {
  const { popupOpen, result, phase, error, progress, downloadResult, installWhenReady, context } = useUpdatesStore();
  const { dismissPopup, openReleaseNotes, updateAndInstall } = useUpdatesStore.getState();
  const packaged = useSettingsStore((state) => state.appInfo?.packaged === true);
  const update = result?.update;
  if (!popupOpen || !update || !result) return null;
  const busy = phase === "downloading" || phase === "installing";
  // Where nothing installs, the main button downloads and verifies, and a finished download shows the package.
  const manual = !packaged && !context.installs;
  const shown = manual && phase === "ready" && downloadResult;
  let mainLabel = translate(busy ? "updates.actions.updating" : "updates.actions.updateNow");
  if (packaged) mainLabel = translate("updates.actions.openStore");
  else if (manual) mainLabel = translate(busy ? "updates.actions.downloadingShort" : "updates.actions.downloadVerify");
  const asset = update.asset;
  const percent = progress?.percent;
  const footer = (
    <div className="flex w-full items-center gap-2">
      <Button variant="ghost" disabled={!update.releaseUrl} onClick={() => void openReleaseNotes()}>
        {translate("updates.actions.whatsNew")}
      </Button>
      <span className="flex-1" />
      <Button disabled={phase === "installing" || (phase === "downloading" && installWhenReady)} onClick={dismissPopup}>
        {translate("updates.actions.later")}
      </Button>
      {!shown && (
        <Button variant="primary" disabled={!packaged && (!asset || busy)} onClick={() => void updateAndInstall()}>
          {mainLabel}
        </Button>
      )}
    </div>
  );
  return (
    <Dialog
      open
      onOpenChange={(open) => !open && dismissPopup()}
      title={translate("updates.toast.available", { version: update.version })}
      description={translate(manual ? "updates.dialog.descriptionManual" : "updates.dialog.description", { current: result.currentVersion })}
      footer={footer}
    >
      <div className="flex flex-col gap-3 text-md text-secondary" data-testid="update-dialog">
        {!packaged && asset && (
          <p className="font-medium text-primary">{translate("updates.toast.assetLine", { name: asset.name, size: assetSize(asset.sizeBytes) })}</p>
        )}
        {phase === "error" && error && (
          <div className="text-danger">
            <p>{error.message}</p>
            {error.detail && <p className="text-sm">{error.detail}</p>}
          </div>
        )}
        {phase === "downloading" && (
          <div className="flex flex-col gap-1.5">
            <DownloadBar percent={percent} />
            <p className="text-sm tabular-nums">{translate("updates.dialog.downloading", { percent: percent == null ? "" : `${percent}%` })}</p>
          </div>
        )}
        {shown && <DownloadedPackage path={downloadResult.path} bytes={downloadResult.bytes} />}
        {!manual && phase === "ready" && downloadResult && <p>{translate("updates.dialog.ready", { size: assetSize(downloadResult.bytes) })}</p>}
        {phase === "installing" && <p>{translate("updates.dialog.installing")}</p>}
        {packaged && <p>{translate("updates.toast.storeBody")}</p>}
        <ReleaseNotes notes={update.notes} />
      </div>
    </Dialog>
  );
}
