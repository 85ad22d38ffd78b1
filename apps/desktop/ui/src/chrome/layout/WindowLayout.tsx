// The window's regions top to bottom: skip links, the title-bar slot, the command bar, the
// recovery banner, the main row, the path bar and the status bar.

import type { ReactNode } from "react";
import { useSettingsStore } from "../../stores/settingsStore";
import { PathBar } from "../address/PathBar";
import { CommandBar } from "../commandBar/CommandBar";
import { ToolbarCustomizer } from "../../features/settings";
import { MainRow } from "./MainRow";
import { SkipLinks } from "./SkipLinks";
import { StatusBar } from "./StatusBar";

interface WindowLayoutProps {
  titleBar?: ReactNode;
  banner?: ReactNode;
  children: ReactNode;
}

export function WindowLayout({ titleBar, banner, children }: WindowLayoutProps) {
  const pathBar = useSettingsStore((state) => state.settings?.sidebar?.pathBarEnabled === true);
  const statusBar = useSettingsStore((state) => state.settings?.sidebar?.showStatusBar !== false);
  return (
    <div className="flex h-full flex-col" data-testid="app-shell">
      <SkipLinks />
      {titleBar}
      <CommandBar />
      {banner}
      <MainRow>{children}</MainRow>
      {pathBar && <PathBar />}
      {statusBar && <StatusBar />}
      <ToolbarCustomizer />
    </div>
  );
}
