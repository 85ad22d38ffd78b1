// What the Trash view's buttons, keys and menu do: every action is a job of the operations
// store, asked about first where the settings want it.

import { useOperationsStore, confirmationOn } from "../operations";

export type TrashConfirmation = { kind: "delete"; ids: string[] } | { kind: "empty"; count: number };

const start = (kind: "restore" | "deleteFromTrash" | "emptyTrash", sources: string[]) =>
  void useOperationsStore.getState().startOperation({ kind, sources, entries: [] });

export function restoreEntries(ids: readonly string[]): void {
  if (ids.length) start("restore", [...ids]);
}

/** Deletes at once, or answers the confirmation to show. */
export function deleteImmediately(ids: readonly string[]): TrashConfirmation | null {
  if (!ids.length) return null;
  if (confirmationOn("confirmPermanentDelete")) return { kind: "delete", ids: [...ids] };
  start("deleteFromTrash", [...ids]);
  return null;
}

/** Empties at once, or answers the confirmation to show; an empty Trash does nothing. */
export function emptyTrash(count: number): TrashConfirmation | null {
  if (!count) return null;
  if (confirmationOn("confirmEmptyTrash")) return { kind: "empty", count };
  start("emptyTrash", []);
  return null;
}

export function confirmTrashAction(confirmation: TrashConfirmation): void {
  if (confirmation.kind === "delete") start("deleteFromTrash", confirmation.ids);
  else start("emptyTrash", []);
}
