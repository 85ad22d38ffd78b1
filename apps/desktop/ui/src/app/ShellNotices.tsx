// Notices drawn with the interface: the settings-recovery warning and the debug overlay.

import { useState } from "react";
import { translate } from "../i18n/translate";
import type { AppInfo, Settings } from "../ipc/types";
import { useWindowStore } from "../stores/windowStore";

export function RecoveryNotice({ appInfo }: { appInfo: AppInfo }) {
  const [dismissed, setDismissed] = useState(false);
  const recovery = appInfo.settingsRecovery;
  if (!recovery || dismissed) return null;
  let text = recovery.reason;
  if (recovery.corruptFilePreservedAs) text += ` (corrupt copy preserved at ${recovery.corruptFilePreservedAs})`;
  return (
    <div role="alert" className="flex items-start gap-3 border-b border-warning bg-warning-soft px-4 py-2">
      <div className="flex-1">
        <div className="font-semibold">{translate("toasts.recovery")}</div>
        <div className="selectable text-secondary">{text}</div>
      </div>
      <button type="button" onClick={() => setDismissed(true)} className="rounded-[var(--radius-sm)] px-2 hover:bg-hover">
        {translate("common.dismiss")}
      </button>
    </div>
  );
}

export function debugOverlayText(appInfo: AppInfo, settings: Settings, theme: string, width: number, height: number): string {
  return [
    `v${appInfo.version}`,
    `${appInfo.os}/${appInfo.arch}`,
    `theme ${theme}`,
    settings.appearance.density,
    `schema ${appInfo.schemaVersion}`,
    `${width}×${height}`,
  ].join(" · ");
}

export function DebugOverlay({ appInfo, settings }: { appInfo: AppInfo; settings: Settings }) {
  const width = useWindowStore((state) => state.innerWidth);
  const height = useWindowStore((state) => state.innerHeight);
  const theme = document.documentElement.dataset.theme ?? "light";
  return (
    <div className="pointer-events-none fixed bottom-2 left-2 z-[var(--z-tooltip)] rounded-[var(--radius-sm)] bg-elevated px-2 py-1 font-mono text-[length:var(--text-xs)] shadow-[var(--shadow-sm)]">
      {debugOverlayText(appInfo, settings, theme, width, height)}
    </div>
  );
}
