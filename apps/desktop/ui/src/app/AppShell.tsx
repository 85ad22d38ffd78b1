// The window's interface: loading and load-failure screens until the settings and the
// application information are in, then the shell.

import { lazy, Suspense } from "react";
import { Notifications, LoadErrorScreen, LoadingScreen } from "../features/feedback";
import { WindowLayout } from "../chrome/layout/WindowLayout";
import { useFeatureOverlays } from "../actions/features";
import { useSettingsStore } from "../stores/settingsStore";
import { useBrowserStore } from "../stores/browserStore";
import { useUiStore } from "../stores/uiStore";
import { cn } from "../ui/cn";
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
  // The layout is built out of sight until the window knows what it opens, so that its first
  // paint already holds the tabs, the sidebar and the bars where they stay.
  const browserSettled = useBrowserStore((state) => state.launchTaken || state.initError !== null);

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
        <div className={cn("h-full", !browserSettled && "invisible")}>
          <WindowLayout titleBar={<TitleBar />} banner={<RecoveryNotice appInfo={appInfo} />}>
            <PaneArea />
          </WindowLayout>
        </div>
        {!browserSettled && (
          <div className="fixed inset-0">
            <LoadingScreen />
          </div>
        )}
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
