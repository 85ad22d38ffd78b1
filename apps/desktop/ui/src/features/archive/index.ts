// Archive tabs: their listing, the line above it, the page of a failed listing and the password
// dialog of encrypted items; extracting and compressing with their dialogs.

import type { FeatureModule } from "../../actions/features";
import { ArchiveDialogs } from "./ArchiveDialogs";
import { ArchiveErrorPage } from "./ArchiveErrorPage";
import { ArchiveNoticeBar } from "./ArchiveNoticeBar";
import { ArchivePasswordDialog } from "./ArchivePasswordDialog";
import { loadArchiveTab } from "./loadArchive";
import { archiveMessages } from "./messages";

export const archiveFeature: FeatureModule = {
  id: "archive",
  messages: archiveMessages,
  panels: [
    { slot: "notice:archive", component: ArchiveNoticeBar },
    { slot: "error:archive", component: ArchiveErrorPage },
  ],
  overlays: [ArchiveDialogs, ArchivePasswordDialog],
  loaders: [{ provider: "archive", load: loadArchiveTab }],
};

export { archiveFolderOnDisk, archiveStem, innermostArchive, isArchiveFile } from "./archiveNames";
export { useArchiveDialogs, type CompressFormat, type ExtractRequest } from "./archiveDialogs";
export { scanCompressSources, type CompressScanAnswer } from "./compressScan";
