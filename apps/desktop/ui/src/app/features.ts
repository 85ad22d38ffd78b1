// The module list: every feature of the window, installed once at start-up. A new feature is
// one folder under features/ and one line here. Overlays draw in this order.

import { registerFeature, type FeatureModule } from "../actions/features";
import { actionsFeature } from "../features/actions";
import { advancedFeature } from "../features/advanced";
import { archiveFeature } from "../features/archive";
import { batchRenameFeature } from "../features/batch-rename";
import { clipboardFeature } from "../features/clipboard";
import { copyMoveFeature } from "../features/copy-move";
import { cloudFeature } from "../features/cloud";
import { detailsFeature } from "../features/details";
import { dndFeature } from "../features/dnd";
import { feedbackFeature } from "../features/feedback";
import { folderAppearanceFeature } from "../features/folder-appearance";
import { galleryFeature } from "../features/gallery";
import { getInfoFeature } from "../features/get-info";
import { homeFeature } from "../features/home";
import { keyboardFeature } from "../features/keyboard";
import { linksFeature } from "../features/links";
import { menusFeature } from "../features/menus";
import { networkFeature } from "../features/network";
import { nearbyFeature } from "../features/nearby";
import { openInFeature } from "../features/open-in";
import { openWithFeature } from "../features/open-with";
import { operationsFeature } from "../features/operations";
import { paletteFeature } from "../features/palette";
import { pluginsFeature } from "../features/plugins";
import { powerToolsFeature } from "../features/power-tools";
import { recentsFeature } from "../features/recents";
import { previewFeature } from "../features/preview";
import { quickActionsFeature } from "../features/quickactions";
import { renameFeature } from "../features/rename";
import { searchFeature } from "../features/search";
import { searchSettingsFeature } from "../features/search-settings";
import { sessionFeature } from "../features/session";
import { settingsFeature } from "../features/settings";
import { shellVerbsFeature } from "../features/shell-verbs";
import { smartFoldersFeature } from "../features/smart-folders";
import { tabsFeature } from "../features/tabs";
import { tagsFeature } from "../features/tags";
import { thisPcFeature } from "../features/this-pc";
import { trashFeature } from "../features/trash";
import { updatesFeature } from "../features/updates";
import { wslFeature } from "../features/wsl";
import { addMessages } from "../i18n/translate";
import { useBrowserStore } from "../stores/browserStore";

const FEATURES: readonly FeatureModule[] = [
  feedbackFeature,
  sessionFeature,
  tabsFeature,
  menusFeature,
  shellVerbsFeature,
  renameFeature,
  clipboardFeature,
  operationsFeature,
  settingsFeature,
  keyboardFeature,
  paletteFeature,
  linksFeature,
  trashFeature,
  archiveFeature,
  getInfoFeature,
  openWithFeature,
  previewFeature,
  detailsFeature,
  dndFeature,
  actionsFeature,
  pluginsFeature,
  batchRenameFeature,
  folderAppearanceFeature,
  copyMoveFeature,
  powerToolsFeature,
  advancedFeature,
  quickActionsFeature,
  updatesFeature,
  cloudFeature,
  thisPcFeature,
  networkFeature,
  wslFeature,
  searchFeature,
  smartFoldersFeature,
  tagsFeature,
  galleryFeature,
  searchSettingsFeature,
  nearbyFeature,
  openInFeature,
  recentsFeature,
  homeFeature,
];

/** Installs the features given (all by default): messages, actions, panels and listing loaders. */
export function installFeatures(features: readonly FeatureModule[] = FEATURES): () => void {
  const removals = features.flatMap((feature) => {
    if (feature.messages) addMessages(feature.messages);
    return [registerFeature(feature), ...(feature.loaders ?? []).map(({ provider, load }) => useBrowserStore.getState().registerListingLoader(provider, load))];
  });
  return () => removals.forEach((remove) => remove());
}
