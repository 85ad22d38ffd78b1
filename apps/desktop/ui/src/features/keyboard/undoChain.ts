// Ctrl+Z: the first undo that applies, from the most specific history to the broadest: the
// power tools' undo comes last, and the operation history is asked again after it.

import { normalizeError } from "../../ipc/errors";
import type { UndoRecord } from "../../ipc/generated/records";

/** What the chain reads of a stored power-tool undo record. */
type PowerUndoEntry = Pick<UndoRecord, "id">;

export interface UndoSources {
  /** The active tab shows a tag and the tag store has a change to undo. */
  tagChangeUndoable: () => boolean;
  undoTagChange: () => Promise<unknown>;
  /** Undefined while no operation history is at hand. */
  operationUndoable: () => boolean | undefined;
  undoOperation: (() => Promise<unknown>) | undefined;
  rotationUndoable: () => boolean;
  undoRotation: () => Promise<unknown>;
  quickActionUndoable: () => boolean;
  undoQuickAction: () => Promise<unknown>;
  listPowerUndo: () => Promise<PowerUndoEntry[]>;
  undoPowerAction: (id: string) => Promise<{ message: string }>;
  success: (message: string) => void;
  refreshActiveLocalTab: () => void;
  reportError: (error: unknown) => void;
}

export async function runUndoChain(sources: UndoSources): Promise<void> {
  try {
    if (sources.tagChangeUndoable()) return void (await sources.undoTagChange());
    if (sources.operationUndoable() && sources.undoOperation) return void (await sources.undoOperation());
    if (sources.rotationUndoable()) return void (await sources.undoRotation());
    if (sources.quickActionUndoable()) return void (await sources.undoQuickAction());
  } catch (error) {
    sources.reportError(error);
    return;
  }
  let newest: PowerUndoEntry | undefined;
  try {
    newest = (await sources.listPowerUndo())[0];
  } catch {
    newest = undefined;
  }
  // A power-tool undo that cannot be done (its files changed since) leaves the key to the
  // operation history; its reason is shown only when that has nothing to undo either.
  let powerFailure: unknown;
  if (newest) {
    try {
      const answer = await sources.undoPowerAction(newest.id);
      sources.success(answer.message);
      sources.refreshActiveLocalTab();
      return;
    } catch (error) {
      powerFailure = error;
    }
  }
  try {
    if (sources.undoOperation) return void (await sources.undoOperation());
  } catch (error) {
    // Nothing to undo answers INVALID_INPUT; that is no failure to show.
    if (normalizeError(error).code !== "INVALID_INPUT") return sources.reportError(error);
  }
  if (powerFailure !== undefined) sources.reportError(powerFailure);
}
