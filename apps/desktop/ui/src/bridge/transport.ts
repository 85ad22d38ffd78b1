// One raw call to the back end: through the host inside the shell, otherwise through the
// development substitute, which is loaded on first use and kept.

import { currentHost } from "./host";

export type CommandArgs = Record<string, unknown>;

interface Backend {
  invoke(command: string, args: CommandArgs): Promise<unknown>;
}

let developmentBackend: Promise<Backend> | undefined;

function loadDevelopmentBackend(): Promise<Backend> {
  developmentBackend ??= import("./devBackend").then((module) => module.developmentBackend);
  return developmentBackend;
}

/**
 * The host receives plain JSON: channels become their "__CHANNEL__:<id>" text (their toJSON)
 * and nothing that JSON cannot carry reaches it.
 */
function toWireArgs(args: CommandArgs | undefined): CommandArgs {
  return args === undefined ? {} : (JSON.parse(JSON.stringify(args)) as CommandArgs);
}

export async function sendToBackend(command: string, args?: CommandArgs): Promise<unknown> {
  const wireArgs = toWireArgs(args);
  const host = currentHost();
  if (host) return host.invoke(command, wireArgs);
  const backend = await loadDevelopmentBackend();
  return backend.invoke(command, wireArgs);
}
