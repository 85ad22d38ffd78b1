// The Go menu's smart folder entries: every folder, a new one, and the export and import of
// the default saved-searches file.

import { translate } from "../../i18n/translate";
import { notices } from "../../services/notices";
import { DropdownMenu } from "../../ui/Menu";
import { searchState, useSearchStore } from "../search";
import { openSmartFolder } from "./openFolder";

const SUMMARY_MS = 3000;

async function exportAll(): Promise<void> {
  const summary = await searchState.smartFolderActions.exportAll();
  if (summary)
    notices
      .getState()
      .push({ title: translate("smartFolders.exported", { count: summary.count, path: summary.path }), tone: "success", durationMs: SUMMARY_MS, force: true });
}

async function importAll(): Promise<void> {
  const summary = await searchState.smartFolderActions.importAll();
  if (summary) {
    notices.getState().push({
      title: translate("smartFolders.imported", { imported: summary.imported, skipped: summary.skipped }),
      tone: "success",
      durationMs: SUMMARY_MS,
      force: true,
    });
  }
}

export function SmartFolderMenuItems() {
  const folders = useSearchStore((state) => state.smartFolders);
  return (
    <>
      <DropdownMenu.Separator />
      <DropdownMenu.Label>{translate("smartFolders.section")}</DropdownMenu.Label>
      {folders.map((folder) => (
        <DropdownMenu.Item key={folder.id} icon="search" label={folder.name} onSelect={() => openSmartFolder(folder)} />
      ))}
      <DropdownMenu.Item icon="plus" label={translate("smartFolders.newFolder")} onSelect={() => searchState.openSmartFolderEditor()} />
      <DropdownMenu.Item icon="download" label={translate("smartFolders.exportAll")} onSelect={() => void exportAll()} />
      <DropdownMenu.Item icon="folderOpen" label={translate("smartFolders.importAll")} onSelect={() => void importAll()} />
    </>
  );
}
