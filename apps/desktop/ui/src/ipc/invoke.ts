// The call function that every API method uses: a failure becomes the error record, is
// reported unless exempt, and is thrown as IpcError.

import { sendToBackend, type CommandArgs } from "../bridge/transport";
import type { CommandName } from "./commandNames";
import { IpcError, normalizeError, type ErrorRecord } from "./errors";
import { reportCallFailure } from "./reporting";

const UNREPORTED_COMMANDS = new Set<CommandName>(["log_frontend_error"]);

function isReported(command: CommandName, record: ErrorRecord): boolean {
  return !UNREPORTED_COMMANDS.has(command) && record.code !== "CANCELLED";
}

export async function invokeCommand<T>(command: CommandName, args?: CommandArgs): Promise<T> {
  try {
    return (await sendToBackend(command, args)) as T;
  } catch (failure) {
    const record = normalizeError(failure);
    if (isReported(command, record)) reportCallFailure(command, record);
    throw new IpcError(record);
  }
}

/** For calls whose failures are expected in normal use (streams, their cancellation). */
export async function invokeUnreported<T>(command: CommandName, args?: CommandArgs): Promise<T> {
  try {
    return (await sendToBackend(command, args)) as T;
  } catch (failure) {
    throw new IpcError(normalizeError(failure));
  }
}
