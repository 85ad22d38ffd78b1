// The command palette's entries of the actions: each user action (searchable by its name and its
// command) and each available built-in, run on the selection or the active item.

import type { CustomActionList } from "../../ipc/generated/records";
import { commandLine } from "./actionRules";
import { useActionsStore } from "./actionsStore";

interface PaletteActionEntry {
  id: string;
  title: string;
  subtitle?: string;
  keywords: string[];
  run: () => unknown;
}

export function paletteActionEntries(catalog: CustomActionList | null, paths: readonly string[]): PaletteActionEntry[] {
  if (!catalog || paths.length === 0) return [];
  const run = (id: string) => () => useActionsStore.getState().requestRunAction(id, paths);
  return [
    ...catalog.actions.map((action) => ({ id: `action:${action.id}`, title: action.name, keywords: [action.name, commandLine(action)], run: run(action.id) })),
    ...catalog.builtins
      .filter((builtin) => builtin.available)
      .map((builtin) => ({ id: `action:${builtin.id}`, title: builtin.name, subtitle: builtin.description, keywords: [builtin.name], run: run(builtin.id) })),
  ];
}
