// The short setup of a fresh configuration folder: a few choices written in one change, or,
// when skipped or closed, only the mark that the setup is done.

import { useId, useState } from "react";
import { translate } from "../i18n/translate";
import { api } from "../ipc/api";
import { normalizeError } from "../ipc/errors";
import type { AppInfo, Settings } from "../ipc/generated/records";
import { ChoiceSetting, RadioSetting, SettingGroup, keyboardPresetOptions, options, viewOptions } from "../features/settings";
import { useBrowserStore } from "../stores/browserStore";
import { useNotificationStore } from "../stores/notificationStore";
import { useSettingsStore } from "../stores/settingsStore";
import { Button } from "../ui/Button";
import { Dialog } from "../ui/Dialog";
import { applyChoices, firstRunPending, initialChoices, type FirstRunChoices } from "./firstRun";

const STARTING_VIEWS = ["details", "icons", "columns", "rows", "gallery", "tiles", "list", "content"];
const NOTES = ["one", "two", "three", "four"];
const TIPS = ["one", "two", "three"];

function homeFolder(): string {
  const { standardLocations, home } = useBrowserStore.getState();
  return standardLocations.find((location) => location.id === "home")?.path ?? home;
}

function OptionalChoice({ label, note, checked, onChange }: { label: string; note: string; checked: boolean; onChange: (checked: boolean) => void }) {
  const id = useId();
  return (
    <div className="flex items-start gap-3 px-3.5 py-3">
      <input
        id={id}
        type="checkbox"
        checked={checked}
        onChange={(event) => onChange(event.target.checked)}
        aria-describedby={`${id}-note`}
        className="mt-0.5 size-4 accent-(--accent)"
      />
      <div className="min-w-0 flex-1">
        <label htmlFor={id} className="block text-md font-medium text-primary">
          {label}
        </label>
        <p id={`${id}-note`} className="text-sm text-tertiary">
          {note}
        </p>
      </div>
    </div>
  );
}

function SetupDialog({ appInfo, settings }: { appInfo: AppInfo; settings: Settings }) {
  const [choices, setChoices] = useState<FirstRunChoices>(() => initialChoices(settings));
  const [writing, setWriting] = useState(false);
  const choose = (patch: Partial<FirstRunChoices>) => setChoices((current) => ({ ...current, ...patch }));

  const complete = async (chosen: FirstRunChoices | null) => {
    if (writing) return;
    setWriting(true);
    if (chosen?.indexHome) {
      try {
        await api.add_index_location({ path: homeFolder() });
        // The back end writes the new location into the settings; the choices below must be
        // applied on top of that record, or the update would put the old, empty list back.
        await useSettingsStore.getState().refresh();
      } catch (error) {
        useNotificationStore.getState().pushError(normalizeError(error));
      }
    }
    await useSettingsStore.getState().mutate((draft) => applyChoices(draft, chosen));
    setWriting(false);
  };

  return (
    <Dialog
      open
      onOpenChange={(open) => !open && void complete(null)}
      title={translate("firstRun.title")}
      description={translate("firstRun.description")}
      size="lg"
      footer={
        <>
          <Button disabled={writing} onClick={() => void complete(null)}>
            {translate("firstRun.skip")}
          </Button>
          <Button variant="primary" disabled={writing} onClick={() => void complete(choices)}>
            {translate("firstRun.finish")}
          </Button>
        </>
      }
    >
      <div className="flex flex-col gap-4" data-testid="first-run-setup">
        <p className="text-md text-secondary">{translate("firstRun.welcome")}</p>
        <SettingGroup>
          <RadioSetting
            label={translate("firstRun.keyboardPreset")}
            value={choices.keyboardPreset}
            options={keyboardPresetOptions()}
            onChange={(keyboardPreset) => choose({ keyboardPreset })}
          />
          <RadioSetting
            label={translate("firstRun.theme")}
            value={choices.theme}
            options={options([
              ["system", "settings.appearance.themeSystem"],
              ["light", "settings.appearance.themeLight"],
              ["dark", "settings.appearance.themeDark"],
            ])}
            onChange={(theme) => choose({ theme })}
          />
          <ChoiceSetting
            label={translate("firstRun.startingView")}
            value={choices.defaultView}
            options={viewOptions(STARTING_VIEWS)}
            onChange={(defaultView) => choose({ defaultView })}
          />
          <OptionalChoice
            label={translate("firstRun.indexHome")}
            note={translate("firstRun.indexHomePrivacy")}
            checked={choices.indexHome}
            onChange={(indexHome) => choose({ indexHome })}
          />
          <OptionalChoice
            label={translate("firstRun.discoverable")}
            note={translate("firstRun.discoverablePrivacy")}
            checked={choices.discoverable}
            onChange={(discoverable) => choose({ discoverable })}
          />
        </SettingGroup>
        <section className="rounded-lg border border-border-subtle bg-accent-soft px-4 py-3">
          <h3 className="mb-1.5 font-semibold text-primary">{translate("firstRun.whatsNew", { version: appInfo.version })}</h3>
          <ul className="list-disc space-y-0.5 pl-5 text-sm text-secondary">
            {NOTES.map((note) => (
              <li key={note}>{translate(`firstRun.notes.${note}`)}</li>
            ))}
          </ul>
        </section>
        <details className="rounded-lg border border-border-subtle px-4 py-2.5">
          <summary className="cursor-pointer font-medium text-primary">{translate("firstRun.tour")}</summary>
          <ul className="mt-2 list-disc space-y-0.5 pl-5 text-sm text-secondary">
            {TIPS.map((tip) => (
              <li key={tip}>{translate(`firstRun.tips.${tip}`)}</li>
            ))}
          </ul>
        </details>
      </div>
    </Dialog>
  );
}

export function FirstRunSetup() {
  const appInfo = useSettingsStore((state) => state.appInfo);
  const settings = useSettingsStore((state) => state.settings);
  // Once done, the setup stays away for good: resetting every setting later in the same run
  // clears the mark again, but must not bring the setup back.
  const [done, setDone] = useState(false);
  const completed = settings?.general?.onboardingCompleted === true;
  if (completed && !done) setDone(true);
  if (done || completed || !appInfo || !settings || !firstRunPending(appInfo, settings)) return null;
  return <SetupDialog appInfo={appInfo} settings={settings} />;
}
