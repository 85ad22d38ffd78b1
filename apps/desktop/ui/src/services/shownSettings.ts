// The settings record the window shows and the system the application runs on, for the stores
// that follow the settings (browser, clipboard, rename, operations) without importing the
// settings store: that store publishes every change here. One per window, as the settings
// store is.

import type { Settings } from "../ipc/types";

let shown: { settings: Settings | null; os: string | undefined } = { settings: null, os: undefined };

export const shownSettings = (): Settings | null => shown.settings;

export const shownOs = (): string | undefined => shown.os;

/** Called by the settings store alone, on each change of what it shows. */
export function publishSettings(settings: Settings | null, os: string | undefined): void {
  if (settings !== shown.settings || os !== shown.os) shown = { settings, os };
}
