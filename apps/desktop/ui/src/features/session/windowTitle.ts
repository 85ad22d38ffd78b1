// The window title: the active tab's title, an em dash and the program's name, with the global
// shortcut when there is one; set on the page and on the native window.

import { useEffect } from "react";
import { isInsideShell } from "../../bridge/host";
import { windowControls } from "../../bridge/windowControls";
import { translate } from "../../i18n/translate";
import { useBrowserStore } from "../../stores/browserStore";
import { useSettingsStore } from "../../stores/settingsStore";

function windowTitleText(tabTitle: string | null | undefined, shortcut: string | null | undefined): string {
  const name = translate("app.name");
  const text = `${tabTitle || name} — ${name}`;
  return shortcut ? `${text} (${shortcut})` : text;
}

export function useWindowTitle(): void {
  const title = useBrowserStore((state) => state.tabs.find((tab) => tab.id === state.activeTabId)?.title ?? null);
  const shortcut = useSettingsStore((state) => state.appInfo?.globalShortcut);
  useEffect(() => {
    const text = windowTitleText(title, shortcut);
    document.title = text;
    if (isInsideShell()) windowControls.setTitle(text).catch(() => undefined);
  }, [title, shortcut]);
}
