// The API object: one method per command, under the command's own name, taking the command's
// arguments under their keys (`api.reset_settings({ section })`). Names, keys and results are
// the generated ones, so a misspelt name, a wrong key or a result read as another record does
// not build.

import { COMMAND_NAMES } from "./generated/commands";
import { LATER_COMMAND_NAMES, type ArgumentsOf, type CommandName, type CommandResults } from "./commands";
import { invokeCommand } from "./invoke";

type Api = { [K in CommandName]: (...args: ArgumentsOf<K>) => Promise<CommandResults[K]> };

function methodOf<K extends CommandName>(command: K) {
  return (...args: ArgumentsOf<K>) => invokeCommand(command, ...args);
}

export const api = Object.fromEntries(
  [...new Set<CommandName>([...COMMAND_NAMES, ...LATER_COMMAND_NAMES])].map((command) => [command, methodOf(command)]),
) as Api;
