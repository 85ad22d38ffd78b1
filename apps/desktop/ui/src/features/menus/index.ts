// The item and background menus: their entries, availability and the keyboard's way in.

import type { FeatureModule } from "../../actions/features";
import { menusMessages } from "./messages";

export const menusFeature: FeatureModule = {
  id: "menus",
  messages: menusMessages,
};

export { FolderContextMenu } from "./FolderContextMenu";
export { availability, barContext, type AvailabilityContext } from "./availability";
export { openMenuFromKeyboard } from "./keyboardMenu";
export { fileUrl } from "./pathFormats";
export { setShellVerbBlock, type ShellVerbBlockProps } from "./shellVerbBlock";
