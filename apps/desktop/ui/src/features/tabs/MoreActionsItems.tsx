// The command bar's "More actions" entries of the split view, and those of the active tab and
// the windows: duplicating it, moving it to a new window, merging every window into this one.

import type { BrowserTab } from "../../model/tab";
import { translate } from "../../i18n/translate";
import { useBrowserStore } from "../../stores/browserStore";
import { DropdownMenu } from "../../ui/Menu";
import { splitActions } from "./splitActions";

export function SplitMenuItems({ tab }: { tab: BrowserTab | undefined }) {
  const splitEnabled = useBrowserStore((state) => state.splitEnabled);
  const linked = useBrowserStore((state) => state.linkedNavigation);
  return (
    <>
      <DropdownMenu.Item
        icon="splitView"
        label={translate(splitEnabled ? "phase14.panes.closeSplit" : "phase14.panes.toggle")}
        shortcut="Ctrl+Shift+D"
        onSelect={splitActions.splitPane}
      />
      {splitEnabled && (
        <>
          <DropdownMenu.Item
            icon="link"
            label={translate(linked ? "phase14.panes.unlinkNavigation" : "phase14.panes.linkNavigation")}
            onSelect={splitActions.toggleLinkedNavigation}
          />
          <DropdownMenu.Item
            icon="copy"
            label={translate("phase14.keybindings.actions.copyToOtherPane")}
            shortcut="F5"
            disabled={!tab}
            onSelect={() => tab && void splitActions.copyToOtherPane(tab.id)}
          />
          <DropdownMenu.Item
            icon="arrowRight"
            label={translate("phase14.keybindings.actions.moveToOtherPane")}
            disabled={!tab}
            onSelect={() => tab && void splitActions.moveToOtherPane(tab.id)}
          />
        </>
      )}
    </>
  );
}

export function TabWindowItems({ tab }: { tab: BrowserTab | undefined }) {
  const store = useBrowserStore.getState;
  return (
    <>
      <DropdownMenu.Item icon="copy" label={translate("tabs.duplicate")} disabled={!tab} onSelect={() => tab && store().duplicateTab(tab.id)} />
      <DropdownMenu.Item
        icon="externalLink"
        label={translate("tabs.moveToNewWindow")}
        disabled={!tab}
        onSelect={() => tab && void store().moveTabToNewWindow(tab.id)}
      />
      <DropdownMenu.Item label={translate("tabs.mergeAllWindows")} onSelect={() => void store().mergeAllWindows()} />
    </>
  );
}
