// Notices drawn with the interface: the settings-recovery warning and the debug overlay.

import { useState } from "react";
import { translate } from "../i18n/translate";
import type { AppInfo, Settings } from "../ipc/types";
import { useWindowStore } from "../stores/windowStore";
import { Callout } from "../ui/Callout";

export function RecoveryNotice({ appInfo }: { appInfo: AppInfo }) {
  const [dismissed, setDismissed] = useState(false);
  const recovery = appInfo.settingsRecovery;
  if (!recovery || dismissed) return null;
  let text = recovery.reason;
  if (recovery.corruptFilePreservedAs) text += ` (corrupt copy preserved at ${recovery.corruptFilePreservedAs})`;
  return (
    <Callout tone="warning" title={translate("toasts.recovery")} onDismiss={() => setDismissed(true)} className="m-3 mb-0">
      <span className="selectable">{text}</span>
    </Callout>
  );
}

function debugOverlayText(appInfo: AppInfo, settings: Settings, theme: string, width: number, height: number): string {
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
    <div className="pointer-events-none fixed bottom-2 left-2 z-(--z-tooltip) rounded-sm bg-elevated px-2 py-1 font-mono text-xs text-secondary shadow-(--shadow-sm)">
      {debugOverlayText(appInfo, settings, theme, width, height)}
    </div>
  );
}
