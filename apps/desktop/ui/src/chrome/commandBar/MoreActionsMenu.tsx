// "More actions": the commands of the window that have no button of their own; the clipboard
// entries follow the action table, and the installed features' actions placed here come last.

import { useFeatureActions } from "../../actions/features";
import { reportActionFailure } from "../../actions/registry";
import { translate } from "../../i18n/translate";
import { ActionsSubmenu } from "../../features/actions";
import { ShareSubmenu } from "../../features/nearby";
import { OperationMenuItems } from "../../features/operations";
import { showsDiskFiles } from "../../model/locations";
import { useSettingsStore } from "../../stores/settingsStore";
import { useUiStore } from "../../stores/uiStore";
import { IconButton } from "../../ui/IconButton";
import { DropdownMenu } from "../../ui/Menu";
import { ShortcutActionItems } from "../../features/links";
import { SplitMenuItems, TabWindowItems } from "../../features/tabs";
import { useActiveTab } from "../../views/navigation";
import { useBarFacts } from "./barAvailability";
import { BarMenuItem } from "./BarMenuItem";

export function MoreActionsMenu() {
  const openSettings = useUiStore((state) => state.openSettings);
  const openToolbarCustomize = useUiStore((state) => state.openToolbarCustomize);
  const resetSection = useSettingsStore((state) => state.resetSection);
  const tab = useActiveTab();
  const facts = useBarFacts(tab);
  const features = useFeatureActions("more", tab);
  return (
    <DropdownMenu.Root>
      <DropdownMenu.Trigger asChild>
        <IconButton icon="moreHorizontal" label={translate("shell.moreActions")} />
      </DropdownMenu.Trigger>
      <DropdownMenu.Content align="end" className="max-h-[min(560px,calc(100vh-96px))] min-w-[230px]">
        <OperationMenuItems />
        <SplitMenuItems tab={tab} />
        <DropdownMenu.Separator />
        <BarMenuItem facts={facts} id="cut" icon="cut" />
        <BarMenuItem facts={facts} id="copy" icon="copy" />
        <BarMenuItem facts={facts} id="paste" icon="paste" />
        <ShortcutActionItems tab={tab} />
        <DropdownMenu.Separator />
        <ActionsSubmenu paths={tab?.selection ?? []} menu="dropdown" usable={!!tab && tab.selection.length > 0 && showsDiskFiles(tab.location.provider)} />
        <ShareSubmenu tabId={tab?.id} paths={tab?.selection ?? []} menu="dropdown" usable={!!tab && showsDiskFiles(tab.location.provider)} />
        <DropdownMenu.Separator />
        <TabWindowItems tab={tab} />
        <DropdownMenu.Separator />
        <DropdownMenu.Item icon="settings" label={translate("toolbar.menuItem")} onSelect={openToolbarCustomize} />
        <DropdownMenu.Item icon="refresh" label={translate("shell.resetLayout")} onSelect={() => void resetSection("shell")} />
        <DropdownMenu.Item icon="settings" label={translate("shell.openSettings")} onSelect={() => openSettings()} />
        {tab && features.length > 0 && <DropdownMenu.Separator />}
        {tab &&
          features.map((action) => (
            <DropdownMenu.Item
              key={action.id}
              label={translate(action.label)}
              onSelect={() => void Promise.resolve(tab).then(action.run).catch(reportActionFailure)}
            />
          ))}
      </DropdownMenu.Content>
    </DropdownMenu.Root>
  );
}
