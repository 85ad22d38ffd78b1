// The options the dialog edits and what it sends: the template is emptied in find mode and the
// find text in template mode; the numbers are whole and in the range the back end decodes.

import type { BatchRenameOptions } from "../../ipc/generated/records";

export type RenameMode = "find" | "template";

export const DEFAULT_OPTIONS: BatchRenameOptions = {
  template: "",
  find: "",
  replace: "",
  useRegex: false,
  caseSensitive: true,
  includeExtension: false,
  caseMode: "preserve",
  startNumber: 1,
  step: 1,
};

const MAX_COUNTER = 4294967295;

export function sentOptions(mode: RenameMode, options: BatchRenameOptions): BatchRenameOptions {
  return mode === "find" ? { ...options, template: "" } : { ...options, find: "" };
}

/** No plan is asked while the active input is blank: a template of spaces or an empty find text. */
export function activeInputBlank(mode: RenameMode, options: BatchRenameOptions): boolean {
  return mode === "template" ? options.template.trim() === "" : options.find === "";
}

/** A typed number as a whole number within `min`..4294967295; not a number gives `min`. */
export function wholeNumberIn(typed: string, min: number): number {
  const value = Math.trunc(Number(typed));
  if (!Number.isFinite(value) || typed.trim() === "") return min;
  return Math.min(MAX_COUNTER, Math.max(min, value));
}
