// The strip below the title bar: navigation, the address bar, the Go menu, the customisable
// items in their two groups and "More actions". Items whose commands another part of the window
// carries show only while that part has registered them.

import type { ReactNode } from "react";
import type { BrowserTab } from "../../model/tab";
import { translate } from "../../i18n/translate";
import { actionOfToolbarItem } from "../../actions/builtins";
import { appliesTo, enabledFor, runFeatureAction, shortcutOf, useToolbarAction } from "../../actions/features";
import type { KeyboardAction } from "../../model/keybindings";
import { useBrowserStore } from "../../stores/browserStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { useUiStore } from "../../stores/uiStore";
import { useWindowStore } from "../../stores/windowStore";
import { NewItemMenuItems } from "../../features/rename";
import { SearchBox } from "../../features/search";
import { DropdownMenu } from "../../ui/Menu";
import { NewShortcutItem } from "../../features/links";
import { AddressBar } from "../address/AddressBar";
import { useActiveTab } from "../../views/navigation";
import {
  BREAKPOINTS,
  commandShowsText,
  menuShowsText,
  parseToolbarItems,
  shownItems,
  toolbarLabels,
  type ToolbarItemId,
  type ToolbarLabels,
} from "../../model/toolbarItems";
import { barEntry, barShortcut, registeredBarEntry, useBarFacts, type BarFacts } from "./barAvailability";
import { CommandButton, MenuButton } from "./BarButtons";
import { runRegistered } from "./BarMenuItem";
import { GoMenu } from "./GoMenu";
import { MoreActionsMenu } from "./MoreActionsMenu";
import { NavigationButtons } from "./NavigationButtons";
import { SortMenu, ViewMenu, ViewSwitcher } from "./ViewMenus";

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

/** A disabled button takes no pointer events, so its reason sits on a wrapper. */
function WithReason({ reason, children }: { reason: string | undefined; children: ReactNode }) {
  return reason ? <span title={reason}>{children}</span> : children;
}

function LeftItem({
  id,
  tab,
  labels,
  width,
  facts,
}: {
  id: ToolbarItemId;
  tab: BrowserTab | undefined;
  labels: ToolbarLabels;
  width: number;
  facts: BarFacts;
}) {
  const shortcut = (label: string, action: KeyboardAction) => {
    const combo = barShortcut(facts, action);
    return combo ? withKey(label, combo) : label;
  };
  switch (id) {
    case "new":
      return <NewMenu tab={tab} showText={menuShowsText(labels, "new", width)} />;
    case "copyPath":
      return (
        <CommandButton
          icon="copy"
          label={translate("browser.copyPathButton")}
          tooltip={shortcut(translate("browser.copyPathButton"), "copyPath")}
          showText={commandShowsText(labels)}
          disabled={!barEntry(facts, "copyPath").enabled}
          onClick={() => tab && void useBrowserStore.getState().copyPaths(tab.id)}
        />
      );
    case "commandPalette":
    case "batchRename":
    case "powerTools":
      return <FeatureCommand item={id} tab={tab} showText={commandShowsText(labels)} facts={facts} />;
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

/** A bar item that runs the action a feature declares for it; absent while no feature does. */
function FeatureCommand({ item, tab, showText, facts }: { item: ToolbarItemId; tab: BrowserTab | undefined; showText: boolean; facts: BarFacts }) {
  const action = useToolbarAction(item);
  if (!action || !appliesTo(action, tab)) return null;
  const label = translate(action.label);
  const combo = shortcutOf(action, facts.preset);
  return (
    <CommandButton
      icon={action.icon ?? "moreHorizontal"}
      label={label}
      tooltip={combo ? withKey(label, combo) : label}
      showText={showText}
      disabled={!enabledFor(action, tab)}
      onClick={() => runFeatureAction(action, tab)}
    />
  );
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

function RightItem({ id, labels, facts }: { id: ToolbarItemId; labels: ToolbarLabels; facts: BarFacts }) {
  const shell = useSettingsStore((state) => state.settings?.shell);
  const mutate = useSettingsStore((state) => state.mutate);
  const openSettings = useUiStore((state) => state.openSettings);
  const showText = commandShowsText(labels);
  switch (id) {
    case "quickLook": {
      const entry = registeredBarEntry(facts, "quickLook");
      const label = translate("preview.quickLook.open");
      return (
        <WithReason reason={entry.reason}>
          <CommandButton
            icon="image"
            label={label}
            tooltip={entry.shortcut ? withKey(label, entry.shortcut) : label}
            showText={showText}
            disabled={!entry.enabled}
            onClick={() => runRegistered("quickLook")}
          />
        </WithReason>
      );
    }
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
  const facts = useBarFacts(tab);
  const present = (id: ToolbarItemId) => {
    const registryId = actionOfToolbarItem(id);
    return registryId === undefined || facts.has(registryId);
  };
  const left = shownItems(items, "left", width, present);
  const right = shownItems(items, "right", width, present);
  return (
    <div
      role="toolbar"
      aria-label={translate("shell.commandBar")}
      data-region="toolbar"
      data-testid="command-bar"
      className="flex h-(--commandbar-height) shrink-0 items-center gap-1.5 border-b border-border-subtle bg-titlebar px-2"
    >
      <NavigationButtons tab={tab} />
      {/* The address and the search box share what the buttons leave; the buttons stay whole,
          and only in a narrow window does the left group give way. */}
      <AddressBar />
      {width >= BREAKPOINTS.sm && (
        <div className="shrink-0">
          <GoMenu tab={tab} showText={menuShowsText(labels, "go", width)} />
        </div>
      )}
      <SearchBox wide={width >= BREAKPOINTS.xl} />
      {left.length > 0 && (
        <div className="flex min-w-0 shrink-[100] items-center gap-0.5 overflow-hidden" data-testid="toolbar-left">
          {left.map((id) => (
            <LeftItem key={id} id={id} tab={tab} labels={labels} width={width} facts={facts} />
          ))}
        </div>
      )}
      {right.length > 0 && (
        <div className="flex shrink-0 items-center gap-0.5 border-l border-border-subtle pl-1.5" data-testid="toolbar-right">
          {right.map((id) => (
            <RightItem key={id} id={id} labels={labels} facts={facts} />
          ))}
        </div>
      )}
      <div className="shrink-0">
        <MoreActionsMenu />
      </div>
    </div>
  );
}
