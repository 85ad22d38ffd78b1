// A "More actions" entry for a registered built-in action: its label and keys from the table of
// built-in actions, left out when the availability table or the registry hides it, disabled
// with its reason as the tooltip, its shortcut from the preset.

import { builtinAction } from "../../actions/builtins";
import { runAction, type ActionId } from "../../actions/registry";
import { translate } from "../../i18n/translate";
import { activeTarget } from "../../features/keyboard";
import type { IconName } from "../../ui/Icon";
import { DropdownMenu } from "../../ui/Menu";
import { registeredBarEntry, type BarFacts } from "./barAvailability";

/** Runs a registered action on the active tab and its chosen items. */
export function runRegistered(id: ActionId): void {
  const target = activeTarget();
  if (target) runAction(id, target);
}

interface BarMenuItemProps {
  facts: BarFacts;
  id: ActionId;
  icon: IconName;
}

export function BarMenuItem({ facts, id, icon }: BarMenuItemProps) {
  const entry = registeredBarEntry(facts, id);
  if (!entry.visible) return null;
  const label = translate(builtinAction(id).label ?? id);
  const item = <DropdownMenu.Item icon={icon} label={label} shortcut={entry.shortcut} disabled={!entry.enabled} onSelect={() => runRegistered(id)} />;
  // A disabled entry takes no pointer events; its wrapper carries the reason.
  return entry.reason ? <div title={entry.reason}>{item}</div> : item;
}
