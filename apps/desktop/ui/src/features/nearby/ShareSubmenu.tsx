// The Share submenu of the item context menu and of the command bar: send the chosen items to a
// nearby device, hand them to the desktop's own sharing, or copy their paths.

import { runAction } from "../../actions/registry";
import { translate } from "../../i18n/translate";
import { useBrowserStore } from "../../stores/browserStore";
import { ContextMenu, DropdownMenu } from "../../ui/Menu";
import { CloudShareEntries } from "../cloud";
import { shareItems } from "./shareItems";

interface ShareSubmenuProps {
  tabId: string | undefined;
  paths: readonly string[];
  /** The menu kind it sits in. */
  menu: "context" | "dropdown";
  /** Whether the chosen items can be shared; every entry is disabled without them. */
  usable: boolean;
  /** Whether the provider's share actions follow; without it, when a chosen item touches the cloud. */
  cloud?: boolean;
}

export function ShareSubmenu({ tabId, paths, menu, usable, cloud }: ShareSubmenuProps) {
  const Menu = menu === "context" ? ContextMenu : DropdownMenu;
  const enabled = usable && tabId !== undefined && paths.length > 0;
  const sendNearby = () => {
    if (tabId) runAction("sendNearby", { tabId, paths: [...paths] });
  };
  const copyPaths = () => {
    if (tabId) void useBrowserStore.getState().copyPaths(tabId, [...paths]);
  };
  return (
    <Menu.Sub>
      <Menu.SubTrigger label={translate("share.menu")} disabled={!enabled} />
      <Menu.SubContent data-testid="share-submenu" className="max-w-[320px]">
        <Menu.Item label={translate("share.sendNearby")} onSelect={sendNearby} />
        <Menu.Item label={translate("share.shareWithOs")} onSelect={() => void shareItems(paths)} />
        <Menu.Item label={translate("browser.menu.copyPath")} onSelect={copyPaths} />
        <CloudShareEntries paths={paths} menu={menu} shown={cloud} />
      </Menu.SubContent>
    </Menu.Sub>
  );
}
