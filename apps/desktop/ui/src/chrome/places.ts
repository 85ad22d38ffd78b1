// The standard places the bars and the sidebar offer, by the ids of the bootstrap's standard
// locations, and the hub pages' locations.

import { homeLocation, type Location } from "../model/locations";
import { computerLabelKey } from "../model/paths";
import { translate } from "../i18n/translate";
import type { StandardLocation } from "../ipc/types";
import type { IconName } from "../ui/Icon";

const STANDARD_FOLDERS: { id: string; key: string; icon: IconName }[] = [
  { id: "desktop", key: "sidebar.desktop", icon: "computer" },
  { id: "documents", key: "sidebar.documents", icon: "fileText" },
  { id: "downloads", key: "sidebar.downloads", icon: "download" },
  { id: "pictures", key: "sidebar.pictures", icon: "image" },
  { id: "music", key: "sidebar.music", icon: "audio" },
  { id: "videos", key: "sidebar.videos", icon: "video" },
];

/** The standard folders the back end knows, in the bars' order; a missing one is left out. */
export function standardFolders(known: readonly StandardLocation[]) {
  return STANDARD_FOLDERS.flatMap((folder) => {
    const found = known.find((location) => location.id === folder.id);
    return found ? [{ ...folder, label: translate(folder.key), path: found.path }] : [];
  });
}

export const recentsLocation = (): Location => ({ provider: "recents", path: "", display: translate("sidebar.recents") });
/** The drives page: "This PC" on Windows, "Computer" elsewhere. */
export const computerLocation = (platform: string): Location => ({
  provider: "computer",
  path: "",
  display: translate(computerLabelKey(platform)),
});
export const trashLocation = (): Location => ({ provider: "trash", path: "", display: translate("sidebar.trash") });
export { homeLocation };
