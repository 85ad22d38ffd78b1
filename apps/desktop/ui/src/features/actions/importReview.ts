// An import that may add actions (an action file or a whole settings file): the actions it added
// are shown for review once the settings are read back.

import { useSettingsStore } from "../../stores/settingsStore";
import { addedActions } from "./actionRules";
import { useActionsStore } from "./actionsStore";

export async function importWithReview<T>(work: () => Promise<T>): Promise<T> {
  const before = useSettingsStore.getState().settings?.actions.customActions ?? [];
  const result = await work();
  await useSettingsStore.getState().refresh();
  const after = useSettingsStore.getState().settings?.actions.customActions ?? [];
  useActionsStore.getState().reviewImport(addedActions(before, after));
  void useActionsStore.getState().loadCatalog(true);
  return result;
}
