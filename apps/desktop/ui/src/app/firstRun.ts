// When the first-run setup shows, what it starts from, and the one change it writes.

import type { AppInfo, Settings } from "../ipc/generated/records";

export interface FirstRunChoices {
  keyboardPreset: string;
  theme: string;
  defaultView: string;
  indexHome: boolean;
  discoverable: boolean;
}

/** A fresh configuration folder whose setup has not been finished or skipped. */
export function firstRunPending(appInfo: AppInfo | null, settings: Settings | null): boolean {
  return appInfo?.firstRun === true && settings?.general.onboardingCompleted === false;
}

export function initialChoices(settings: Settings): FirstRunChoices {
  return {
    keyboardPreset: settings.general.keyboardPreset,
    theme: settings.appearance.theme,
    defaultView: settings.views.defaultView,
    indexHome: settings.search.indexedLocations.length > 0,
    discoverable: settings.nearbyTransfer.discoverable,
  };
}

/** Finishing writes the choices; skipping (choices null) only marks the setup done. */
export function applyChoices(draft: Settings, choices: FirstRunChoices | null): void {
  if (choices) {
    draft.general.keyboardPreset = choices.keyboardPreset;
    draft.appearance.theme = choices.theme;
    draft.views.defaultView = choices.defaultView;
    draft.nearbyTransfer.discoverable = choices.discoverable;
  }
  draft.general.onboardingCompleted = true;
}
