// The context menu of a tab in the strip.

import type { ReactNode } from "react";
import { translate } from "../../i18n/translate";
import type { BrowserTab } from "../../model/tab";
import { useBrowserStore } from "../../stores/browserStore";
import { ContextMenu } from "../../ui/Menu";
import { splitActions } from "./splitActions";

interface TabMenuProps {
  tab: BrowserTab;
  isLast: boolean;
  isOnly: boolean;
  children: ReactNode;
}

export function TabMenu({ tab, isLast, isOnly, children }: TabMenuProps) {
  const splitEnabled = useBrowserStore((state) => state.splitEnabled);
  const linked = useBrowserStore((state) => state.linkedNavigation);
  const store = useBrowserStore.getState;
  return (
    <ContextMenu.Root>
      <ContextMenu.Trigger asChild>{children}</ContextMenu.Trigger>
      <ContextMenu.Content className="min-w-[230px]">
        <ContextMenu.Item icon="pin" label={translate(tab.pinned ? "phase14.tabs.unpin" : "phase14.tabs.pin")} onSelect={() => store().togglePinTab(tab.id)} />
        <ContextMenu.Separator />
        <ContextMenu.Item icon="plus" label={translate("tabs.newTabToRight")} shortcut="Ctrl+T" onSelect={() => store().newTabToRight(tab.id)} />
        <ContextMenu.Item icon="copy" label={translate("tabs.duplicate")} onSelect={() => store().duplicateTab(tab.id)} />
        <ContextMenu.Separator />
        <ContextMenu.Item icon="close" label={translate("tabs.close")} shortcut="Ctrl+W" onSelect={() => store().closeTab(tab.id)} />
        <ContextMenu.Item label={translate("tabs.closeOthers")} disabled={isOnly} onSelect={() => store().closeOtherTabs(tab.id)} />
        <ContextMenu.Item label={translate("tabs.closeToRight")} disabled={isLast} onSelect={() => store().closeTabsToRight(tab.id)} />
        <ContextMenu.Separator />
        <ContextMenu.Item
          icon="splitView"
          label={translate(splitEnabled ? "phase14.panes.closeSplit" : "phase14.panes.toggle")}
          onSelect={splitActions.splitPane}
        />
        {splitEnabled && (
          <>
            <ContextMenu.Item label={translate("phase14.panes.toggleOrientation")} onSelect={splitActions.toggleSplitOrientation} />
            <ContextMenu.Item
              icon="link"
              label={translate(linked ? "phase14.panes.unlinkNavigation" : "phase14.panes.linkNavigation")}
              onSelect={splitActions.toggleLinkedNavigation}
            />
            <ContextMenu.Item
              icon="copy"
              label={translate("phase14.keybindings.actions.copyToOtherPane")}
              shortcut="F5"
              onSelect={() => void splitActions.copyToOtherPane(tab.id)}
            />
            <ContextMenu.Item
              icon="arrowRight"
              label={translate("phase14.keybindings.actions.moveToOtherPane")}
              onSelect={() => void splitActions.moveToOtherPane(tab.id)}
            />
          </>
        )}
        <ContextMenu.Separator />
        <ContextMenu.Item icon="externalLink" label={translate("tabs.moveToNewWindow")} onSelect={() => void store().moveTabToNewWindow(tab.id)} />
      </ContextMenu.Content>
    </ContextMenu.Root>
  );
}
