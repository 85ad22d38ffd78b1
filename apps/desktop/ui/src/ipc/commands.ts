// The commands a call may name, with their arguments and results: the back end's table
// (generated), and the commands whose back end comes with a later part, typed here until their
// rows land (they answer "not found" until then, which the page already handles). A row of the
// table replaces its entry here.

import type { CommandArguments as TableArguments, CommandResults as TableResults } from "./generated/commands";

interface LaterCommands {
  get_tags: { args: Record<string, never>; result: unknown };
  search: { args: Record<string, unknown>; result: unknown };
}

type LaterName = Exclude<keyof LaterCommands, keyof TableArguments>;

export type CommandArguments = TableArguments & { [K in LaterName]: LaterCommands[K]["args"] };
export type CommandResults = TableResults & { [K in LaterName]: LaterCommands[K]["result"] };
export type CommandName = keyof CommandArguments;

/** The later commands' names, for the API object; those the table has are dropped there. */
export const LATER_COMMAND_NAMES: readonly (keyof LaterCommands)[] = ["get_tags", "search"];

/** The arguments parameter of a call: optional when every key is. */
export type ArgumentsOf<K extends CommandName> = Record<never, never> extends CommandArguments[K] ? [args?: CommandArguments[K]] : [args: CommandArguments[K]];
