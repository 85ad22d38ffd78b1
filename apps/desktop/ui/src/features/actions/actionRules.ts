// The pure rules of the custom actions on the page: when a run asks first, what the editor makes
// of its fields, how a row shows an action, and which actions an import added.

import type { CustomActionDefinition } from "../../ipc/generated/records";

const BUILTIN_PREFIX = "builtin:";

export const isBuiltinAction = (id: string): boolean => id.startsWith(BUILTIN_PREFIX);

/** A custom action asks unless the setting is off, and always when the action itself asks. */
export function needsConfirmation(action: Pick<CustomActionDefinition, "confirmBeforeRun">, confirmExternalActions: boolean | undefined): boolean {
  return action.confirmBeforeRun || confirmExternalActions !== false;
}

const ID_SUFFIX_LIMIT = 46656; // 36^3: three base-36 digits

/** "action-", the time in base 36, "-" and three random base-36 digits. */
export function newActionId(now: number = Date.now(), random: () => number = Math.random): string {
  const suffix = Math.floor(random() * ID_SUFFIX_LIMIT)
    .toString(36)
    .padStart(3, "0");
  return `action-${now.toString(36)}-${suffix}`;
}

export function emptyAction(id: string): CustomActionDefinition {
  return {
    id,
    name: "",
    icon: "",
    command: "",
    args: [],
    workingDirectory: "",
    openTerminal: false,
    runHidden: false,
    confirmBeforeRun: false,
    shellMode: false,
  };
}

/** The non-blank lines of the arguments field, in order and untrimmed. */
export const argumentLines = (text: string): string[] => text.split(/\r?\n/).filter((line) => line.trim() !== "");

/** The command and its argument templates as a row shows them. */
export const commandLine = (action: Pick<CustomActionDefinition, "command" | "args">): string => [action.command, ...action.args].join(" ");

type EditorRefusal = "missing" | "duplicateId";

/**
 * The stored list with the edited action replaced (same id as `editingId`) or appended, or why
 * it cannot be saved. Name, command and working directory are trimmed.
 */
export function savedActions(
  actions: readonly CustomActionDefinition[],
  draft: CustomActionDefinition,
  editingId: string | null,
): { actions: CustomActionDefinition[] } | { refusal: EditorRefusal } {
  const name = draft.name.trim();
  const command = draft.command.trim();
  if (!name || !command) return { refusal: "missing" };
  if (actions.some((action) => action.id === draft.id && action.id !== editingId)) return { refusal: "duplicateId" };
  const saved = { ...draft, name, command, workingDirectory: draft.workingDirectory.trim() };
  if (editingId === null) return { actions: [...actions, saved] };
  return { actions: actions.map((action) => (action.id === editingId ? saved : action)) };
}

/** The actions of `after` whose ids `before` did not have, in stored order. */
export function addedActions(before: readonly CustomActionDefinition[], after: readonly CustomActionDefinition[]): CustomActionDefinition[] {
  const known = new Set(before.map((action) => action.id));
  return after.filter((action) => !known.has(action.id));
}

/** `actions` without those whose ids are in `removed`. */
export function withoutActions(actions: readonly CustomActionDefinition[], removed: readonly CustomActionDefinition[]): CustomActionDefinition[] {
  const ids = new Set(removed.map((action) => action.id));
  return actions.filter((action) => !ids.has(action.id));
}
