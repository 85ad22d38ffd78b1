// The window's own title bar: the logo, the tab strip, an empty stretch by which the window
// system moves the window, and the window buttons. A double click on the empty parts maximises.

import type { MouseEvent } from "react";
import { ProgramMark } from "../feedback";
import { isInsideShell } from "../../bridge/host";
import { windowControls } from "../../bridge/windowControls";
import { translate } from "../../i18n/translate";
import { useWindowTitle } from "../session";
import { useBrowserStore } from "../../stores/browserStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { Tooltip } from "../../ui/Tooltip";
import { TabStrip } from "./TabStrip";
import { toggleMaximize, WindowButtons } from "./WindowButtons";

const PRIMARY_BUTTON = 0;

function onDragRegionPress(event: MouseEvent): void {
  if (event.button !== PRIMARY_BUTTON || (event.target as Element).closest(".no-drag")) return;
  // The second press of a double click: the window system may have kept the first one's
  // release, so the count of the press decides rather than a dblclick event.
  if (event.detail === 2) {
    toggleMaximize();
    return;
  }
  if (event.detail === 1 && isInsideShell()) windowControls.startDragging().catch(() => undefined);
}

function Logo() {
  const shortcut = useSettingsStore((state) => state.appInfo?.globalShortcut);
  const hint = shortcut ? translate("shell.globalShortcutHint", { shortcut }) : translate("app.name");
  return (
    <Tooltip text={hint}>
      <span className="flex shrink-0 items-center px-3" aria-label={hint} role="img">
        <ProgramMark size={18} />
      </span>
    </Tooltip>
  );
}

export function TitleBar() {
  useWindowTitle();
  const initialized = useBrowserStore((state) => state.initialized);
  const showTabBar = useSettingsStore((state) => state.settings?.sidebar?.showTabBar !== false);
  return (
    <header
      className="drag-region flex h-(--titlebar-height) shrink-0 items-stretch border-b border-border-subtle bg-titlebar select-none"
      onMouseDown={onDragRegionPress}
      data-testid="title-bar"
    >
      <Logo />
      {initialized && showTabBar && <TabStrip />}
      <div className="min-w-3 flex-1" data-testid="title-bar-drag-region" />
      <WindowButtons />
    </header>
  );
}
