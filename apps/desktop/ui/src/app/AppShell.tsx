// The window's interface: loading and load-failure screens until the settings and the
// application information are in, then the shell.

import { lazy, Suspense } from "react";
import { Notifications } from "../feedback/Notifications";
import { useClipboardSync } from "../clipboard/useClipboardSync";
import { DragLayer } from "../dnd/DragLayer";
import { useFileDropFeed } from "../dnd/useFileDropFeed";
import { useItemNeighbours } from "../rename/useItemNeighbours";
import { WindowLayout } from "../chrome/layout/WindowLayout";
import { OperationsHost } from "../operations/OperationsHost";
import { useFeatureOverlays } from "../actions/features";
import { useSettingsStore } from "../stores/settingsStore";
import { useUiStore } from "../stores/uiStore";
import { PaneArea } from "../views/PaneArea";
import { TitleBar } from "../tabs/TitleBar";
import { HelpDialog } from "../keyboard/HelpDialog";
import { useActionBindings } from "../keyboard/useActionBindings";
import { useWindowKeys } from "../keyboard/useWindowKeys";
import { FirstRunSetup } from "./FirstRunSetup";
import { DebugOverlay, RecoveryNotice } from "./ShellNotices";
import { LoadErrorScreen, LoadingScreen } from "../feedback/StartScreens";
import { useWindowStart } from "./useWindowStart";

// Loaded on first use, so the page's first chunk holds what its first paint needs: the
// development harness, and the settings dialog until it is first opened.
const Harness = lazy(() => import("../dev/Harness").then((module) => ({ default: module.Harness })));
const SettingsDialog = lazy(() => import("../settings/SettingsDialog").then((module) => ({ default: module.SettingsDialog })));

export function AppShell() {
  useWindowStart();
  useWindowKeys();
  useActionBindings();
  useClipboardSync();
  useFileDropFeed();
  useItemNeighbours();
  const settings = useSettingsStore((state) => state.settings);
  const appInfo = useSettingsStore((state) => state.appInfo);
  const loadError = useSettingsStore((state) => state.loadError);
  const load = useSettingsStore((state) => state.load);
  const devView = useUiStore((state) => state.devView);
  const settingsOpen = useUiStore((state) => state.settingsOpen);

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
        <OperationsHost />
        {settings.advanced?.debugOverlay === true && <DebugOverlay appInfo={appInfo} settings={settings} />}
        {settingsOpen && (
          <Suspense fallback={null}>
            <SettingsDialog />
          </Suspense>
        )}
        <HelpDialog />
        <FirstRunSetup />
        <FeatureOverlays />
        <DragLayer />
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
