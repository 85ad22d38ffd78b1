// The module list: every feature of the window, installed once at start-up. A new feature is
// one folder under features/ and one line here.

import { registerFeature, type FeatureModule } from "../actions/features";
import { getInfoFeature } from "../features/get-info";
import { linksFeature } from "../features/links";
import { paletteFeature } from "../features/palette";
import { trashFeature } from "../features/trash";
import { addMessages } from "../i18n/translate";
import { useBrowserStore } from "../stores/browserStore";

const FEATURES: readonly FeatureModule[] = [paletteFeature, linksFeature, trashFeature, getInfoFeature];

/** Installs the features given (all by default): messages, actions, panels and listing loaders. */
export function installFeatures(features: readonly FeatureModule[] = FEATURES): () => void {
  const removals = features.flatMap((feature) => {
    if (feature.messages) addMessages(feature.messages);
    return [registerFeature(feature), ...(feature.loaders ?? []).map(({ provider, load }) => useBrowserStore.getState().registerListingLoader(provider, load))];
  });
  return () => removals.forEach((remove) => remove());
}
