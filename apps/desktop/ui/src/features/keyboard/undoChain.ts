// Ctrl+Z: the first undo that applies, from the most specific history to the broadest. The
// power tools' undo comes last and may be days old, so it is only run after the user agreed,
// with the action named by its label.

import { normalizeError } from "../../ipc/errors";
import type { UndoRecord } from "../../ipc/generated/records";

/** What the chain reads of a stored power-tool undo record. */
type PowerUndoEntry = Pick<UndoRecord, "id" | "label">;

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
  confirmPowerUndo: (message: string) => Promise<boolean>;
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
  if (newest) {
    if (!(await sources.confirmPowerUndo(newest.label))) return;
    try {
      const answer = await sources.undoPowerAction(newest.id);
      sources.success(answer.message);
      sources.refreshActiveLocalTab();
    } catch (error) {
      sources.reportError(error);
    }
    return;
  }
  if (!sources.undoOperation) return;
  try {
    await sources.undoOperation();
  } catch (error) {
    // Nothing to undo answers INVALID_INPUT; that is no failure to show.
    if (normalizeError(error).code !== "INVALID_INPUT") sources.reportError(error);
  }
}
