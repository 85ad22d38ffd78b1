// The command bar's entries under the action table: the bar's facts about the active tab, and
// for each entry whether it shows, whether it is enabled, its reason and its preset shortcut.
// Entries whose work another part of the window carries show only while it is registered.

import type { BrowserTab } from "../../model/tab";
import { translate } from "../../i18n/translate";
import { builtinAction } from "../../actions/builtins";
import { useActionRegistry, useFlag, type ActionId } from "../../actions/registry";
import { availability, barContext, type AvailabilityContext } from "../../features/menus";
import { useOperationsStore } from "../../features/operations";
import { defaultCombo, NO_COMBO, type KeyboardAction } from "../../model/keybindings";
import { useSettingsStore } from "../../stores/settingsStore";

export interface BarEntry {
  visible: boolean;
  enabled: boolean;
  /** The translated reason of a disabled entry, for its tooltip. */
  reason?: string;
  shortcut?: string;
}

export interface BarFacts {
  context: AvailabilityContext | null;
  preset: string;
  has: (id: ActionId) => boolean;
}

/** The preset's default combination for `keyAction`, none when it has no key. */
export function barShortcut(facts: BarFacts, keyAction: KeyboardAction | undefined): string | undefined {
  const combo = keyAction ? defaultCombo(keyAction, facts.preset) : NO_COMBO;
  return combo === NO_COMBO ? undefined : combo;
}

/**
 * The entry for `action` under the table; with `registryId`, hidden while nothing is registered
 * under it. Without an active tab nothing is enabled.
 */
export function barEntry(facts: BarFacts, action: string, keyAction?: KeyboardAction, registryId?: ActionId): BarEntry {
  if (registryId && !facts.has(registryId)) return { visible: false, enabled: false };
  const combo = barShortcut(facts, keyAction);
  const shortcut = combo ? { shortcut: combo } : {};
  if (!facts.context) return { visible: true, enabled: false, ...shortcut };
  const rule = availability(action, facts.context);
  return {
    visible: rule.visible,
    enabled: rule.enabled,
    ...(rule.reason && !rule.enabled ? { reason: translate(rule.reason) } : {}),
    ...shortcut,
  };
}

/** The entry of a registered built-in action, with its keys from the table of built-in actions. */
export const registeredBarEntry = (facts: BarFacts, id: ActionId): BarEntry => barEntry(facts, id, builtinAction(id).keys, id);

/** The bar's facts now; the registry, its flags, the undo history and the settings re-render the bar. */
export function useBarFacts(tab: BrowserTab | undefined): BarFacts {
  const actions = useActionRegistry((state) => state.actions);
  const clipboardHasFiles = useFlag("clipboardHasFiles");
  const inRename = useFlag("inRename");
  const history = useOperationsStore((state) => state.history);
  const settings = useSettingsStore((state) => state.settings);
  return {
    context: tab
      ? barContext(tab, {
          clipboardHasFiles,
          inRename,
          quickLookEnabled: settings?.preview?.quickLookEnabled !== false,
          canUndo: history.undo != null,
          canRedo: history.redo != null,
        })
      : null,
    preset: settings?.general?.keyboardPreset ?? "windows",
    has: (id) => actions[id] !== undefined,
  };
}
