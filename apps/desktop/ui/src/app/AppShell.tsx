// The window's interface: loading and load-failure screens until the settings and the
// application information are in, then the shell.

import { translate } from "../i18n/translate";
import { Notifications } from "../feedback/Notifications";
import { useSettingsStore } from "../stores/settingsStore";
import { DebugOverlay, RecoveryNotice } from "./ShellNotices";
import { LoadErrorScreen, LoadingScreen } from "./StartScreens";
import { useWindowStart } from "./useWindowStart";

function BrowserArea() {
  return (
    <main className="flex flex-1 items-center justify-center bg-content text-tertiary" data-testid="browser-area">
      {translate("status.itemsPlaceholder")}
    </main>
  );
}

export function AppShell() {
  useWindowStart();
  const settings = useSettingsStore((state) => state.settings);
  const appInfo = useSettingsStore((state) => state.appInfo);
  const loadError = useSettingsStore((state) => state.loadError);
  const load = useSettingsStore((state) => state.load);

  let body;
  if (loadError) {
    body = <LoadErrorScreen error={loadError} onRetry={() => void load()} />;
  } else if (!settings || !appInfo) {
    body = <LoadingScreen />;
  } else {
    body = (
      <div className="flex h-full flex-col" data-testid="app-shell">
        <RecoveryNotice appInfo={appInfo} />
        <BrowserArea />
        {settings.advanced?.debugOverlay === true && <DebugOverlay appInfo={appInfo} settings={settings} />}
      </div>
    );
  }
  return (
    <>
      {body}
      <Notifications />
    </>
  );
}
