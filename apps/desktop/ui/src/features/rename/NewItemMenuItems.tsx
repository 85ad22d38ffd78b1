// The creating entries of a New menu: a folder, a text document, the templates and a folder
// around the selection. The template list is asked for again each time the menu opens.

import { useEffect } from "react";
import type { BrowserTab } from "../../model/tab";
import { translate } from "../../i18n/translate";
import { DropdownMenu } from "../../ui/Menu";
import { createFolderWithSelection, createNewItem } from "./renameFlow";
import { useRenameStore } from "./renameStore";

export function NewItemMenuItems({ tab }: { tab: BrowserTab | undefined }) {
  const templates = useRenameStore((state) => state.templates) ?? [];
  useEffect(() => {
    void useRenameStore.getState().reloadTemplates();
  }, []);
  const local = tab?.location.provider === "local";
  const create = (kind: string) => tab && void createNewItem(tab.id, kind);
  return (
    <>
      <DropdownMenu.Item icon="folderPlus" label={translate("newMenu.folder")} shortcut="Ctrl+Shift+N" disabled={!local} onSelect={() => create("folder")} />
      <DropdownMenu.Item icon="file" label={translate("newMenu.textDocument")} disabled={!local} onSelect={() => create("textDocument")} />
      {templates.length > 0 && (
        <>
          <DropdownMenu.Separator />
          <DropdownMenu.Label>{translate("newMenu.templates")}</DropdownMenu.Label>
          {templates.map((template) => (
            <DropdownMenu.Item key={template.id} icon="file" label={template.label} disabled={!local} onSelect={() => create(template.id)} />
          ))}
        </>
      )}
      <DropdownMenu.Separator />
      <DropdownMenu.Item
        icon="folderPlus"
        label={translate("newMenu.newFolderWithItems")}
        disabled={!local || !tab?.selection.length}
        onSelect={() => tab && void createFolderWithSelection(tab.id)}
      />
    </>
  );
}
