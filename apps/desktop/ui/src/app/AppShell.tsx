// The window's interface: loading and load-failure screens until the settings and the
// application information are in, then the shell.

import { Notifications } from "../feedback/Notifications";
import { useClipboardSync } from "../clipboard/useClipboardSync";
import { DragLayer } from "../dnd/DragLayer";
import { useFileDropFeed } from "../dnd/useFileDropFeed";
import { useItemNeighbours } from "../rename/useItemNeighbours";
import { WindowLayout } from "../chrome/layout/WindowLayout";
import { Harness } from "../dev/Harness";
import { LinkDialogs } from "../links/LinkDialogs";
import { OperationsHost } from "../operations/OperationsHost";
import { SettingsDialog } from "../settings/SettingsDialog";
import { useSettingsStore } from "../stores/settingsStore";
import { useUiStore } from "../stores/uiStore";
import { PaneArea } from "../views/PaneArea";
import { TitleBar } from "../tabs/TitleBar";
import { HelpDialog } from "../keyboard/HelpDialog";
import { useActionBindings } from "../keyboard/useActionBindings";
import { useWindowKeys } from "../keyboard/useWindowKeys";
import { CommandPalette } from "../palette/CommandPalette";
import { FirstRunSetup } from "./FirstRunSetup";
import { DebugOverlay, RecoveryNotice } from "./ShellNotices";
import { LoadErrorScreen, LoadingScreen } from "../feedback/StartScreens";
import { useWindowStart } from "./useWindowStart";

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

  let body;
  if (loadError) {
    body = <LoadErrorScreen error={loadError} onRetry={() => void load()} />;
  } else if (!settings || !appInfo) {
    body = <LoadingScreen />;
  } else if (devView === "harness") {
    body = <Harness />;
  } else {
    // The title bar and the window's dialogs take their places in the layout's slots.
    body = (
      <>
        <WindowLayout titleBar={<TitleBar />} banner={<RecoveryNotice appInfo={appInfo} />}>
          <PaneArea />
        </WindowLayout>
        <OperationsHost />
        {settings.advanced?.debugOverlay === true && <DebugOverlay appInfo={appInfo} settings={settings} />}
        <SettingsDialog />
        <CommandPalette />
        <HelpDialog />
        <FirstRunSetup />
        <LinkDialogs />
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
