// The module list: every feature of the window, installed once at start-up. A new feature is
// one folder under features/ and one line here. Overlays draw in this order.

import { registerFeature, type FeatureModule } from "../actions/features";
import { actionsFeature } from "../features/actions";
import { archiveFeature } from "../features/archive";
import { batchRenameFeature } from "../features/batch-rename";
import { clipboardFeature } from "../features/clipboard";
import { dndFeature } from "../features/dnd";
import { feedbackFeature } from "../features/feedback";
import { getInfoFeature } from "../features/get-info";
import { keyboardFeature } from "../features/keyboard";
import { linksFeature } from "../features/links";
import { menusFeature } from "../features/menus";
import { operationsFeature } from "../features/operations";
import { paletteFeature } from "../features/palette";
import { pluginsFeature } from "../features/plugins";
import { powerToolsFeature } from "../features/power-tools";
import { previewFeature } from "../features/preview";
import { renameFeature } from "../features/rename";
import { sessionFeature } from "../features/session";
import { settingsFeature } from "../features/settings";
import { shellVerbsFeature } from "../features/shell-verbs";
import { tabsFeature } from "../features/tabs";
import { trashFeature } from "../features/trash";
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
  previewFeature,
  dndFeature,
  actionsFeature,
  pluginsFeature,
  batchRenameFeature,
  powerToolsFeature,
];

/** Installs the features given (all by default): messages, actions, panels and listing loaders. */
export function installFeatures(features: readonly FeatureModule[] = FEATURES): () => void {
  const removals = features.flatMap((feature) => {
    if (feature.messages) addMessages(feature.messages);
    return [registerFeature(feature), ...(feature.loaders ?? []).map(({ provider, load }) => useBrowserStore.getState().registerListingLoader(provider, load))];
  });
  return () => removals.forEach((remove) => remove());
}
