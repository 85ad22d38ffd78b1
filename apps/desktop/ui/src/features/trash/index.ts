// The Trash tab: its page, its listing, its messages and the actions it offers elsewhere.

import type { FeatureModule } from "../../actions/features";
import { loadTrashTab } from "./loadTrash";
import { trashMessages } from "./messages";
import { restoreEntries } from "./trashActions";
import { TrashView } from "./TrashView";

export const trashFeature: FeatureModule = {
  id: "trash",
  actions: [
    {
      id: "trash.restore",
      label: "trash.restore",
      when: (tab) => tab.location.provider === "trash" && tab.selection.length > 0,
      run: (tab) => restoreEntries(tab.selection),
      menu: { slot: "palette", order: 10 },
    },
  ],
  messages: trashMessages,
  panels: [{ slot: "tab:trash", component: TrashView }],
  loaders: [{ provider: "trash", load: loadTrashTab }],
};
