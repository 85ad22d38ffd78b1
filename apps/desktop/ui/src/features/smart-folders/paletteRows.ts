// The palette's smart folder rows: one per folder, opening it in the active tab.

import { translate } from "../../i18n/translate";
import type { SmartFolder } from "../../ipc/generated/records";
import { openSmartFolder } from "./openFolder";

export function smartFolderCommands(folders: readonly SmartFolder[]) {
  return folders.map((folder) => ({
    id: `smart:${folder.id}`,
    title: folder.name,
    subtitle: folder.query,
    category: translate("smartFolders.section"),
    keywords: ["smart folder", "search", "saved search"],
    run: () => openSmartFolder(folder),
  }));
}
