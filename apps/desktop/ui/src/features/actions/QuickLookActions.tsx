// The actions of the item Quick Look shows: one button per built-in, then one per user action,
// each run on that item alone.

import { useEffect, type ReactNode } from "react";
import { Button } from "../../ui/Button";
import { useActionsStore } from "./actionsStore";

interface QuickLookActionsProps {
  path: string;
  missing: boolean;
  /** Frames the buttons; nothing is drawn until the listing has some. */
  group: (buttons: ReactNode) => ReactNode;
}

export function QuickLookActions({ path, missing, group }: QuickLookActionsProps) {
  const catalog = useActionsStore((state) => state.catalog);
  useEffect(() => void useActionsStore.getState().loadCatalog(), []);
  const run = (id: string) => void useActionsStore.getState().requestRunAction(id, [path]);
  if (!catalog || catalog.builtins.length + catalog.actions.length === 0) return null;
  return group(
    <>
      {catalog.builtins.map((builtin) => (
        <Button
          key={builtin.id}
          size="sm"
          disabled={!builtin.available || missing}
          title={builtin.available ? undefined : builtin.unavailableReason}
          onClick={() => run(builtin.id)}
        >
          {builtin.name}
        </Button>
      ))}
      {catalog.actions.map((action) => (
        <Button key={action.id} size="sm" disabled={missing} onClick={() => run(action.id)}>
          {action.name}
        </Button>
      ))}
    </>,
  );
}
