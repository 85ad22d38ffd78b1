// The strip below the title bar: navigation, the address bar, the Go menu, the customisable
// items in their two groups and "More actions". Items whose commands the window does not have
// yet stay out rather than doing nothing.

import type { BrowserTab } from "../../browser/tab";
import { translate } from "../../i18n/translate";
import { useBrowserStore } from "../../stores/browserStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { useUiStore } from "../../stores/uiStore";
import { useWindowStore } from "../../stores/windowStore";
import { NewItemMenuItems } from "../../rename/NewItemMenuItems";
import { DropdownMenu } from "../../ui/Menu";
import { NewShortcutItem } from "../../links/LinkMenuItems";
import { AddressBar } from "../address/AddressBar";
import { useActiveTab } from "../navigation";
import {
  BREAKPOINTS,
  commandShowsText,
  menuShowsText,
  parseToolbarItems,
  shownItems,
  toolbarLabels,
  type ToolbarItemId,
  type ToolbarLabels,
} from "../toolbarItems";
import { CommandButton, MenuButton } from "./BarButtons";
import { GoMenu } from "./GoMenu";
import { MoreActionsMenu } from "./MoreActionsMenu";
import { NavigationButtons } from "./NavigationButtons";
import { SortMenu, ViewMenu, ViewSwitcher } from "./ViewMenus";

// Quick Look, the palette, batch rename and power tools belong to subsystems this window does
// not carry yet.
const BUILT_ITEMS = new Set<ToolbarItemId>(["new", "copyPath", "viewMenu", "sortMenu", "viewSwitcher", "splitPane", "sidebar", "preview", "details", "settings"]);
const itemBuilt = (id: ToolbarItemId) => BUILT_ITEMS.has(id);

const withKey = (label: string, key: string) => `${label} (${key})`;

function NewMenu({ tab, showText }: { tab: BrowserTab | undefined; showText: boolean }) {
  const createTab = useBrowserStore((state) => state.createTab);
  const label = translate("browser.newMenu");
  return (
    <DropdownMenu.Root>
      <DropdownMenu.Trigger asChild>
        <MenuButton icon="plus" label={label} showText={showText} accent />
      </DropdownMenu.Trigger>
      <DropdownMenu.Content>
        <DropdownMenu.Item icon="plus" label={translate("tabs.newTab")} shortcut="Ctrl+T" onSelect={() => createTab()} />
        <DropdownMenu.Item
          icon="externalLink"
          label={translate("tabs.newWindow")}
          shortcut="Ctrl+N"
          onSelect={() => void useBrowserStore.getState().openNewWindow()}
        />
        <DropdownMenu.Separator />
        <NewItemMenuItems tab={tab} />
        <NewShortcutItem tab={tab} />
      </DropdownMenu.Content>
    </DropdownMenu.Root>
  );
}

function LeftItem({ id, tab, labels, width }: { id: ToolbarItemId; tab: BrowserTab | undefined; labels: ToolbarLabels; width: number }) {
  switch (id) {
    case "new":
      return <NewMenu tab={tab} showText={menuShowsText(labels, "new", width)} />;
    case "copyPath":
      return (
        <CommandButton
          icon="copy"
          label={translate("browser.copyPathButton")}
          tooltip={withKey(translate("browser.copyPathButton"), "Ctrl+Shift+C")}
          showText={commandShowsText(labels)}
          disabled={!tab}
          onClick={() => tab && void useBrowserStore.getState().copyPaths(tab.id)}
        />
      );
    case "viewMenu":
      return <ViewMenu tab={tab} showText={menuShowsText(labels, "view", width)} />;
    case "sortMenu":
      return <SortMenu tab={tab} showText={menuShowsText(labels, "sort", width)} />;
    case "viewSwitcher":
      return <ViewSwitcher tab={tab} />;
    case "splitPane":
      return <SplitButton showText={commandShowsText(labels)} />;
    default:
      return null;
  }
}

function SplitButton({ showText }: { showText: boolean }) {
  const split = useBrowserStore((state) => state.splitEnabled);
  return (
    <CommandButton
      icon="splitView"
      label={translate("phase14.panes.toggle")}
      showText={showText}
      active={split}
      onClick={() => useBrowserStore.getState().toggleSplitPane()}
    />
  );
}

function RightItem({ id, labels }: { id: ToolbarItemId; labels: ToolbarLabels }) {
  const shell = useSettingsStore((state) => state.settings?.shell);
  const mutate = useSettingsStore((state) => state.mutate);
  const openSettings = useUiStore((state) => state.openSettings);
  const showText = commandShowsText(labels);
  switch (id) {
    case "sidebar":
      return (
        <CommandButton
          icon="sidebar"
          label={translate("shell.toggleSidebar")}
          showText={showText}
          active={!(shell?.sidebarCollapsed ?? false)}
          onClick={() => void mutate((draft) => void (draft.shell.sidebarCollapsed = !draft.shell.sidebarCollapsed))}
        />
      );
    case "preview":
      return (
        <CommandButton
          icon="eye"
          label={translate("shell.togglePreview")}
          showText={showText}
          active={shell?.previewPaneOpen ?? false}
          onClick={() => void mutate((draft) => void (draft.shell.previewPaneOpen = !draft.shell.previewPaneOpen))}
        />
      );
    case "details":
      return (
        <CommandButton
          icon="info"
          label={translate("shell.toggleDetails")}
          showText={showText}
          active={shell?.detailsPaneOpen ?? false}
          onClick={() => void mutate((draft) => void (draft.shell.detailsPaneOpen = !draft.shell.detailsPaneOpen))}
        />
      );
    case "settings":
      return <CommandButton icon="settings" label={translate("shell.openSettings")} showText={showText} onClick={() => openSettings()} />;
    default:
      return null;
  }
}

export function CommandBar() {
  const tab = useActiveTab();
  const width = useWindowStore((state) => state.innerWidth);
  const listed = useSettingsStore((state) => state.settings?.shell?.toolbarItems);
  const labelSetting = useSettingsStore((state) => state.settings?.appearance?.toolbarLabels);
  const items = parseToolbarItems(listed);
  const labels = toolbarLabels(labelSetting);
  const left = shownItems(items, "left", width, itemBuilt);
  const right = shownItems(items, "right", width, itemBuilt);
  return (
    <div
      role="toolbar"
      aria-label={translate("shell.commandBar")}
      data-region="toolbar"
      data-testid="command-bar"
      className="flex h-(--commandbar-height) shrink-0 items-center gap-1.5 border-b border-border-subtle bg-titlebar px-2"
    >
      <NavigationButtons tab={tab} />
      {/* The address keeps room to be read; the customisable groups give way first. */}
      <AddressBar />
      {width >= BREAKPOINTS.sm && <GoMenu tab={tab} showText={menuShowsText(labels, "go", width)} />}
      {left.length > 0 && (
        <div className="flex min-w-0 items-center gap-0.5 overflow-hidden" data-testid="toolbar-left">
          {left.map((id) => (
            <LeftItem key={id} id={id} tab={tab} labels={labels} width={width} />
          ))}
        </div>
      )}
      {right.length > 0 && (
        <div className="flex min-w-0 items-center gap-0.5 overflow-hidden border-l border-border-subtle pl-1.5" data-testid="toolbar-right">
          {right.map((id) => (
            <RightItem key={id} id={id} labels={labels} />
          ))}
        </div>
      )}
      <MoreActionsMenu />
    </div>
  );
}
