// The names a call may use: the back end's command table (generated), the window controls the
// shell answers, and the commands whose back end comes with a later part (they answer "not
// found" until then, which the page already handles). A misspelt name does not build.

import type { CommandName as TableCommand } from "./generated/commands";

type LaterCommand =
  | "add_index_location"
  | "export_diagnostics_command"
  | "get_tags"
  | "get_wsl_distros"
  | "list_power_undo"
  | "open_shortcut_location"
  | "search"
  | "undo_power_action";

export type CommandName = TableCommand | LaterCommand | `plugin:window|${string}`;
