// Archive tabs: their listing, the line above it, the page of a failed listing and the password
// dialog of encrypted items; extracting and compressing with their dialogs.

import type { FeatureModule } from "../../actions/features";
import { showsDiskFiles } from "../../model/locations";
import { ArchiveDialogs } from "./ArchiveDialogs";
import { ArchiveErrorPage } from "./ArchiveErrorPage";
import { ArchiveNoticeBar } from "./ArchiveNoticeBar";
import { ArchivePasswordDialog } from "./ArchivePasswordDialog";
import { loadArchiveTab } from "./loadArchive";
import { compressSelection } from "./compressSelection";
import { archiveMessages } from "./messages";

export const archiveFeature: FeatureModule = {
  id: "archive",
  actions: [
    {
      id: "archive.compress",
      label: "browser.menu.compressDialog",
      icon: "archive",
      when: (tab) => showsDiskFiles(tab.location.provider),
      enabled: (tab) => tab.selection.length > 0,
      run: compressSelection,
      menu: { slot: "more", order: 250 },
    },
  ],
  messages: archiveMessages,
  panels: [
    { slot: "notice:archive", component: ArchiveNoticeBar },
    { slot: "error:archive", component: ArchiveErrorPage },
  ],
  overlays: [ArchiveDialogs, ArchivePasswordDialog],
  loaders: [{ provider: "archive", load: loadArchiveTab }],
};

export { archiveFolderOnDisk, archiveStem, innermostArchive, isArchiveFile, suggestedArchiveName } from "./archiveNames";
export { useArchiveDialogs, type CompressFormat, type ExtractRequest } from "./archiveDialogs";
export { scanCompressSources, type CompressScanAnswer } from "./compressScan";
