// The Go menu: history steps, the standard places, the drives page, Network and the cloud
// folders, the smart folders and the recent folders.

import type { BrowserTab } from "../../model/tab";
import { translate } from "../../i18n/translate";
import { useBrowserStore } from "../../stores/browserStore";
import { SmartFolderMenuItems } from "../../features/smart-folders";
import { DropdownMenu } from "../../ui/Menu";
import { openFolder, openPlace } from "../../views/navigation";
import { computerLocation, homeLocation, recentsLocation, standardFolders } from "../places";
import { networkLocation } from "../../features/network";
import { useProvidersStore, visibleRoots } from "../../providers";
import { barEntry, useBarFacts } from "./barAvailability";
import { MenuButton } from "./BarButtons";

const RECENT_FOLDERS_SHOWN = 6;
const CLOUD_FOLDERS_SHOWN = 6;

export function GoMenu({ tab, showText }: { tab: BrowserTab | undefined; showText: boolean }) {
  const standard = useBrowserStore((state) => state.standardLocations);
  const recents = useBrowserStore((state) => state.recents);
  const platform = useBrowserStore((state) => state.platform);
  const cloud = visibleRoots(useProvidersStore((state) => state.cloudRoots))
    .filter((root) => root.exists)
    .slice(0, CLOUD_FOLDERS_SHOWN);
  const store = useBrowserStore.getState;
  const folders = recents.filter((item) => item.kind === "folder").slice(0, RECENT_FOLDERS_SHOWN);
  const label = translate("browser.goMenu");
  const facts = useBarFacts(tab);
  const back = barEntry(facts, "goBack", "back");
  const forward = barEntry(facts, "goForward", "forward");
  const up = barEntry(facts, "goUp", "up");
  return (
    <DropdownMenu.Root>
      <DropdownMenu.Trigger asChild>
        <MenuButton icon="arrowRight" label={label} showText={showText} />
      </DropdownMenu.Trigger>
      <DropdownMenu.Content className="min-w-[230px]">
        <DropdownMenu.Label>{label}</DropdownMenu.Label>
        <DropdownMenu.Item
          icon="arrowLeft"
          label={translate("shell.back")}
          shortcut={back.shortcut}
          disabled={!back.enabled}
          onSelect={() => tab && void store().reverseNavigate(tab.id, "back")}
        />
        <DropdownMenu.Item
          icon="arrowRight"
          label={translate("shell.forward")}
          shortcut={forward.shortcut}
          disabled={!forward.enabled}
          onSelect={() => tab && void store().reverseNavigate(tab.id, "forward")}
        />
        <DropdownMenu.Item
          icon="arrowUp"
          label={translate("browser.go.enclosingFolder")}
          shortcut={up.shortcut}
          disabled={!up.enabled}
          onSelect={() => tab && void store().goUp(tab.id)}
        />
        <DropdownMenu.Separator />
        <DropdownMenu.Item icon="clock" label={translate("sidebar.recents")} onSelect={() => openPlace(recentsLocation(), true)} />
        <DropdownMenu.Item icon="home" label={translate("sidebar.home")} onSelect={() => openPlace(homeLocation(), true)} />
        {standardFolders(standard).map((folder) => (
          <DropdownMenu.Item key={folder.id} icon={folder.icon} label={folder.label} onSelect={() => openFolder(folder.path)} />
        ))}
        <DropdownMenu.Item icon="computer" label={translate("browser.go.computer")} onSelect={() => openPlace(computerLocation(platform), true)} />
        <DropdownMenu.Item icon="network" label={translate("sidebar.network")} onSelect={() => openPlace(networkLocation(translate("network.title")), true)} />
        {cloud.map((root) => (
          <DropdownMenu.Item key={root.id} icon="cloud" label={root.label} onSelect={() => openFolder(root.path)} />
        ))}
        <SmartFolderMenuItems />
        <DropdownMenu.Separator />
        <DropdownMenu.Label>{translate("browser.recentFolders")}</DropdownMenu.Label>
        {folders.length ? (
          folders.map((item) => <DropdownMenu.Item key={item.path} icon="folder" label={item.name} onSelect={() => openFolder(item.path)} />)
        ) : (
          <DropdownMenu.Item label={translate("browser.noRecentFolders")} disabled />
        )}
      </DropdownMenu.Content>
    </DropdownMenu.Root>
  );
}
