// The window's keys: presets, bindings, focus regions and the keyboard help.

import type { FeatureModule } from "../../actions/features";
import { hasAction, runAction } from "../../actions/registry";
import { HelpDialog } from "./HelpDialog";
import { keyboardMessages } from "./messages";

export const keyboardFeature: FeatureModule = {
  id: "keyboard",
  actions: [
    {
      id: "view.keyboardShortcuts",
      scope: "window",
      label: "help.shortcutsMenu",
      icon: "keyboard",
      shortcut: "F1",
      keywords: ["keyboard", "shortcuts", "hotkeys", "keys", "help", "windows"],
      when: () => hasAction("help"),
      run: (tab) => runAction("help", { tabId: tab?.id ?? "", paths: [], recordId: "shortcuts" }),
      menu: [
        { slot: "palette", order: 90 },
        { slot: "more", order: 520 },
      ],
    },
    {
      id: "view.help",
      scope: "window",
      label: "help.menuItem",
      icon: "info",
      when: () => hasAction("help"),
      run: (tab) => runAction("help", { tabId: tab?.id ?? "", paths: [], recordId: "guide" }),
      menu: [
        { slot: "palette", order: 91 },
        { slot: "more", order: 530 },
      ],
    },
  ],
  messages: keyboardMessages,
  overlays: [HelpDialog],
};

export { activeTarget, chosenIds } from "./targets";
export { toggleHiddenItems } from "./toggleHidden";
export { useActionBindings } from "./useActionBindings";
export { useWindowKeys, viewPresetAction } from "./useWindowKeys";
