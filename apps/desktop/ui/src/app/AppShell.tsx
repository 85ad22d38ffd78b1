// The window's interface: loading and load-failure screens until the settings and the
// application information are in, then the shell.

import { lazy, Suspense } from "react";
import { Notifications, LoadErrorScreen, LoadingScreen } from "../features/feedback";
import { WindowLayout } from "../chrome/layout/WindowLayout";
import { useFeatureOverlays } from "../actions/features";
import { useSettingsStore } from "../stores/settingsStore";
import { useUiStore } from "../stores/uiStore";
import { PaneArea } from "../views/PaneArea";
import { TitleBar } from "../features/tabs";
import { useActionBindings, useWindowKeys } from "../features/keyboard";
import { FirstRunSetup } from "./FirstRunSetup";
import { DebugOverlay, RecoveryNotice } from "./ShellNotices";
import { useWindowStart } from "./useWindowStart";

// Loaded on first use, so the page's first chunk holds what its first paint needs.
const Harness = lazy(() => import("../dev/Harness").then((module) => ({ default: module.Harness })));

export function AppShell() {
  useWindowStart();
  useWindowKeys();
  useActionBindings();
  const settings = useSettingsStore((state) => state.settings);
  const appInfo = useSettingsStore((state) => state.appInfo);
  const loadError = useSettingsStore((state) => state.loadError);
  const load = useSettingsStore((state) => state.load);
  const devView = useUiStore((state) => state.devView);

  let body;
  if (loadError) {
    body = <LoadErrorScreen error={loadError} onRetry={() => void load()} />;
  } else if (!settings || !appInfo) {
    body = <LoadingScreen />;
  } else if (devView === "harness") {
    body = (
      <Suspense fallback={null}>
        <Harness />
      </Suspense>
    );
  } else {
    // The title bar and the window's dialogs take their places in the layout's slots.
    body = (
      <>
        <WindowLayout titleBar={<TitleBar />} banner={<RecoveryNotice appInfo={appInfo} />}>
          <PaneArea />
        </WindowLayout>
        {settings.advanced?.debugOverlay === true && <DebugOverlay appInfo={appInfo} settings={settings} />}
        <FirstRunSetup />
        <FeatureOverlays />
      </>
    );
  }
  return (
    <>
      {body}
      <Notifications />
    </>
  );
}

/** The installed features' dialogs and overlays. */
function FeatureOverlays() {
  const overlays = useFeatureOverlays();
  return overlays.map((Overlay, index) => <Overlay key={index} />);
}
