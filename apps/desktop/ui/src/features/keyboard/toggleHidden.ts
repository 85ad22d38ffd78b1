// The hidden-items switch: protected system files are a kind of hidden item, so they never
// show while hidden ones do not.

import { useSettingsStore } from "../../stores/settingsStore";

export function toggleHiddenItems(): Promise<boolean> {
  return useSettingsStore.getState().mutate((draft) => {
    draft.views.showHidden = !draft.views.showHidden;
    if (!draft.views.showHidden) draft.views.showProtectedOsFiles = false;
  });
}
