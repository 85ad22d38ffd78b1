// The Updates section of the "About & Updates" settings page: channel, automatic check and
// download, the release repository, a manual check and what the last one found.

import { useId, useState, type ReactNode } from "react";
import { formatDateTime } from "../../i18n/format";
import { translate } from "../../i18n/translate";
import { notices } from "../../services/notices";
import { useSettingsStore } from "../../stores/settingsStore";
import { Button } from "../../ui/Button";
import { Callout } from "../../ui/Callout";
import { Select } from "../../ui/Select";
import { Switch } from "../../ui/Switch";
import { TextField } from "../../ui/TextField";
import { assetSize, isAcceptedRepository } from "./updateRules";
import { DownloadBar, DownloadedPackage, ReleaseNotes } from "./UpdateParts";
import { useUpdatesStore } from "./updatesStore";

function RepositoryField({ stored }: { stored: string }) {
  const [value, setValue] = useState(stored);
  const [saving, setSaving] = useState(false);
  const accepted = isAcceptedRepository(value);
  const changed = value !== stored;
  const save = async () => {
    setSaving(true);
    const saved = await useSettingsStore.getState().mutate((draft) => void (draft.updates.repository = value.trim()));
    setSaving(false);
    if (saved) {
      setValue(value.trim());
      notices.getState().push({ title: translate("updates.section.repositorySaved"), tone: "success", force: true });
    }
  };
  return (
    <div className="flex items-start gap-2">
      <div className="min-w-0 flex-1">
        <TextField
          label={translate("updates.section.repository")}
          placeholder={translate("updates.section.repositoryPlaceholder")}
          hint={translate("updates.section.repositoryHint")}
          error={changed && !accepted ? translate("updates.section.repositoryInvalid") : undefined}
          value={value}
          onChange={(event) => setValue(event.target.value)}
          spellCheck={false}
        />
      </div>
      {/* Level with the input, below the field's label. */}
      <Button className="mt-6" disabled={!changed || !accepted || saving} onClick={() => void save()}>
        {translate("updates.actions.saveRepository")}
      </Button>
    </div>
  );
}

function StatusArea({ packaged }: { packaged: boolean }) {
  const { phase, result, error, progress, downloadResult, context } = useUpdatesStore();
  const { check, downloadUpdate, installUpdate, openReleaseNotes, openStore } = useUpdatesStore.getState();
  if (phase === "checking") return <p className="text-md text-secondary">{translate("updates.section.checking")}</p>;
  if (phase === "error" && error && !result?.update) {
    return (
      <Callout
        tone="danger"
        title={translate("updates.toast.checkFailedTitle")}
        actions={<Button onClick={() => void check({ manual: true })}>{translate("updates.actions.retry")}</Button>}
      >
        <p>{translate("updates.toast.errorBody", { message: error.message, code: error.code })}</p>
        {error.detail && <p className="text-sm">{error.detail}</p>}
      </Callout>
    );
  }
  if (phase === "not-configured") {
    return (
      <Callout tone="info" title={translate("updates.section.notConfiguredTitle")}>
        {translate("updates.section.notConfiguredBody")}
      </Callout>
    );
  }
  const update = result?.update;
  if (update && ["available", "downloading", "ready", "installing", "error"].includes(phase)) {
    const asset = update.asset;
    const busy = phase === "downloading" || phase === "installing";
    const title = translate(packaged ? "updates.section.availableStoreTitle" : "updates.section.availableTitle", { version: update.version });
    // Where nothing installs, a finished download shows its package in place of an install button.
    const shown = !packaged && phase === "ready" && downloadResult && !context.installs ? downloadResult : null;
    let main: ReactNode = (
      <Button variant="primary" disabled={!asset || busy} onClick={() => void downloadUpdate()}>
        {translate(phase === "installing" ? "updates.section.installing" : "updates.actions.download")}
      </Button>
    );
    if (packaged)
      main = (
        <Button variant="primary" onClick={() => void openStore()}>
          {translate("updates.actions.openStore")}
        </Button>
      );
    else if (shown) main = null;
    else if (phase === "ready" && downloadResult)
      main = (
        <Button variant="primary" onClick={() => void installUpdate()}>
          {translate("updates.actions.installRestart")}
        </Button>
      );
    return (
      <Callout tone="info" title={title} data-testid="update-status">
        <div className="flex flex-col gap-2">
          <p className="font-medium text-primary">{update.name}</p>
          {asset ? (
            <p>{translate("updates.toast.assetLine", { name: asset.name, size: assetSize(asset.sizeBytes) })}</p>
          ) : (
            <p>{translate("updates.toast.noInstaller", { name: update.name })}</p>
          )}
          {phase === "error" && error && <p className="text-danger">{translate("updates.toast.errorBody", { message: error.message, code: error.code })}</p>}
          {phase === "downloading" && (
            <>
              <DownloadBar percent={progress?.percent} />
              <p className="text-sm tabular-nums">
                {translate("updates.section.downloading", { fileName: progress?.fileName ?? asset?.name ?? "" })}
                {progress?.percent != null && ` · ${progress.percent}%`}
              </p>
            </>
          )}
          {shown && <DownloadedPackage path={shown.path} bytes={shown.bytes} />}
          {phase === "ready" && downloadResult && !shown && <p>{translate("updates.section.ready", { size: assetSize(downloadResult.bytes) })}</p>}
          {phase === "installing" && <p>{translate("updates.section.installing")}</p>}
          <ReleaseNotes notes={update.notes} />
          <div className="flex gap-2">
            {main}
            <Button variant="ghost" onClick={() => void openReleaseNotes()}>
              {translate("updates.actions.whatsNew")}
            </Button>
          </div>
        </div>
      </Callout>
    );
  }
  if (phase === "up-to-date" && result) {
    return (
      <Callout tone="success" title={translate("updates.section.upToDate", { version: result.currentVersion })}>
        {translate("updates.section.privacy")}
      </Callout>
    );
  }
  return null;
}

export function UpdatesSection() {
  const settings = useSettingsStore((state) => state.settings);
  const packaged = useSettingsStore((state) => state.appInfo?.packaged === true);
  const phase = useUpdatesStore((state) => state.phase);
  const checkedAt = useUpdatesStore((state) => state.result?.checkedAtMs);
  const channelId = useId();
  if (!settings) return null;
  const updates = settings.updates;
  const write = (edit: (draft: typeof updates) => void) => void useSettingsStore.getState().mutate((draft) => edit(draft.updates));
  const lastChecked = checkedAt ?? updates.lastCheckedMs ?? null;
  const busy = phase === "checking" || phase === "downloading" || phase === "installing";
  return (
    <section className="flex flex-col gap-4" aria-labelledby="updates-heading">
      <div className="flex items-baseline justify-between gap-3">
        <h3 id="updates-heading" className="text-md font-semibold text-primary">
          {translate("updates.section.heading")}
        </h3>
        <span className="text-sm text-tertiary">{translate("updates.section.privacy")}</span>
      </div>
      {packaged && <Callout tone="info">{translate("updates.section.packaged")}</Callout>}
      <div className="flex flex-col gap-3 rounded-lg border border-border-subtle bg-surface p-3.5">
        <div className="flex items-center justify-between gap-4">
          <label htmlFor={channelId} className="text-md font-medium text-primary">
            {translate("updates.section.channel")}
          </label>
          <Select
            id={channelId}
            className="w-56"
            value={updates.channel === "beta" ? "beta" : "stable"}
            options={[
              { value: "stable", label: translate("updates.section.stable") },
              { value: "beta", label: translate("updates.section.beta") },
            ]}
            onValueChange={(channel) => write((draft) => void (draft.channel = channel))}
          />
        </div>
        <Switch
          label={translate("updates.section.autoCheck")}
          checked={updates.autoCheck}
          onCheckedChange={(on) => write((draft) => void (draft.autoCheck = on))}
        />
        <Switch
          label={translate("updates.section.autoDownload")}
          checked={updates.autoDownload}
          onCheckedChange={(on) => write((draft) => void (draft.autoDownload = on))}
        />
        <RepositoryField key={updates.repository} stored={updates.repository} />
      </div>
      <div className="flex items-center gap-3">
        <Button disabled={busy} onClick={() => void useUpdatesStore.getState().check({ manual: true })}>
          {translate("updates.actions.checkNow")}
        </Button>
        <span className="text-sm text-tertiary">
          {lastChecked != null ? translate("updates.section.lastChecked", { time: formatDateTime(lastChecked) }) : translate("updates.section.notChecked")}
        </span>
      </div>
      <StatusArea packaged={packaged} />
      <p className="text-sm text-tertiary">{translate("updates.section.note")}</p>
    </section>
  );
}
