// Commands a newer back end adds: until then the dispatcher answers "Command … not found",
// which callers take as "nothing there" rather than as a failure.

import { IpcError, normalizeError } from "../ipc/errors";

const NOT_FOUND = /^Command \S+ not found$/;

export function isMissingCommand(failure: unknown): boolean {
  const record = failure instanceof IpcError ? failure.envelope : normalizeError(failure);
  return NOT_FOUND.test(record.detail ?? "") || NOT_FOUND.test(record.message);
}
