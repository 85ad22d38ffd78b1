// A "More actions" entry under the action table: left out when the table or the registry hides
// it, disabled with its reason as the tooltip, its shortcut from the preset.

import { runAction, type ActionId } from "../../actions/registry";
import { activeTarget } from "../../features/keyboard";
import type { IconName } from "../../ui/Icon";
import { DropdownMenu } from "../../ui/Menu";
import type { BarEntry } from "./barAvailability";

/** Runs a registered action on the active tab and its chosen items. */
export function runRegistered(id: ActionId): void {
  const target = activeTarget();
  if (target) runAction(id, target);
}

interface BarMenuItemProps {
  entry: BarEntry;
  icon: IconName;
  label: string;
  registryId: ActionId;
}

export function BarMenuItem({ entry, icon, label, registryId }: BarMenuItemProps) {
  if (!entry.visible) return null;
  const item = <DropdownMenu.Item icon={icon} label={label} shortcut={entry.shortcut} disabled={!entry.enabled} onSelect={() => runRegistered(registryId)} />;
  // A disabled entry takes no pointer events; its wrapper carries the reason.
  return entry.reason ? <div title={entry.reason}>{item}</div> : item;
}
