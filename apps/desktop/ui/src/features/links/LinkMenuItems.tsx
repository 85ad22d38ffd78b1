// The command bar's link entries: "Shortcut / Alias" in the New menu, "Paste Shortcut" and
// "Create Shortcut" in More actions. Paste Shortcut follows the clipboard flag while it shows.

import type { BrowserTab } from "../../model/tab";
import { translate } from "../../i18n/translate";
import { useFlag } from "../../actions/registry";
import { DropdownMenu } from "../../ui/Menu";
import { useLinkStore } from "./linkStore";

const isLocal = (tab: BrowserTab | undefined): tab is BrowserTab => tab?.location.provider === "local";

export function NewShortcutItem({ tab }: { tab: BrowserTab | undefined }) {
  return (
    <DropdownMenu.Item
      icon="link"
      label={translate("newMenu.shortcut")}
      disabled={!isLocal(tab)}
      onSelect={() => isLocal(tab) && useLinkStore.getState().openNewShortcut(tab.location.path, tab.id)}
    />
  );
}

export function ShortcutActionItems({ tab }: { tab: BrowserTab | undefined }) {
  const local = isLocal(tab);
  const clipboardHasFiles = useFlag("clipboardHasFiles");
  return (
    <>
      <DropdownMenu.Item
        icon="paste"
        label={translate("browser.menu.pasteShortcut")}
        shortcut="Ctrl+Shift+V"
        disabled={!local || !clipboardHasFiles}
        onSelect={() => local && void useLinkStore.getState().pasteShortcut(tab.id, null)}
      />
      <DropdownMenu.Item
        icon="link"
        label={translate("browser.menu.makeAlias")}
        disabled={!local || tab.selection.length === 0}
        onSelect={() => local && void useLinkStore.getState().makeAlias(tab.id, tab.selection, "default")}
      />
    </>
  );
}
