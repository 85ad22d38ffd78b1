// The call function under the API object: a failure becomes the error record, is reported
// unless the command's failures are ordinary use, and is thrown as IpcError.

import { sendToBackend, type CommandArgs } from "../bridge/transport";
import type { ArgumentsOf, CommandName, CommandResults } from "./commands";
import { IpcError, normalizeError, type ErrorRecord } from "./errors";
import { reportCallFailure } from "./reporting";

// The commands whose failures are expected in normal use, so the error log does not take them:
// the error log's own writer; streams, their cancellation and the watch list; the launch
// request and the start's bootstrap (the start shows its own failure); the recents and the
// view memory, whose failures are silent by design; the clipboard and volume probes of drags
// and pastes; Ctrl+Z with nothing to undo; a preview's cancellation, whose errors are ignored;
// the shell overlays, which platforms without overlay handlers do not answer.
const UNREPORTED_COMMANDS = new Set<string>([
  "log_frontend_error",
  "list_directory_stream",
  "cancel_stream",
  "calculate_folder_sizes",
  "set_watched_paths",
  "take_cli_request",
  "get_browser_bootstrap",
  "record_recent",
  "get_view_memory",
  "save_view_memory",
  "remove_view_memory",
  "get_clipboard_files",
  "get_volume_key",
  "undo_operation",
  "redo_operation",
  "list_power_undo",
  "cancel_preview",
  "get_icon_overlays",
] satisfies CommandName[]);

async function call(command: string, args: CommandArgs | undefined, reported: boolean): Promise<unknown> {
  try {
    return await sendToBackend(command, args);
  } catch (failure) {
    const record = normalizeError(failure);
    if (reported && isReported(record)) reportCallFailure(command, record);
    throw new IpcError(record);
  }
}

function isReported(record: ErrorRecord): boolean {
  return record.code !== "CANCELLED";
}

export async function invokeCommand<K extends CommandName & string>(command: K, ...[args]: ArgumentsOf<K>): Promise<CommandResults[K]> {
  return (await call(command, args as CommandArgs | undefined, !UNREPORTED_COMMANDS.has(command))) as CommandResults[K];
}

/** Whether the back end answers a command at all: any answer but "not found" means it does. */
export function probeCommand(command: CommandName): Promise<unknown> {
  return call(command, {}, false);
}

/** The host's own operations on its window ("plugin:window|<name>"), reported like commands. */
export async function invokeWindowControl<T>(name: string, args?: CommandArgs): Promise<T> {
  return (await call(`plugin:window|${name}`, args, true)) as T;
}
