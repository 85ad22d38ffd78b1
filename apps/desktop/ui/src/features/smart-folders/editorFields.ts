// The editor's fields: filled from a folder or from a search's presets, checked, and sent as a
// SavedSearchInput.

import { translate } from "../../i18n/translate";
import type { SavedSearchInput, SmartFolder } from "../../ipc/generated/records";
import type { EditorRequest } from "../search";
import { queryProblem, trimBlanks } from "../search";

export interface EditorFields {
  name: string;
  icon: string;
  color: string;
  query: string;
  matchMode: "all" | "any";
  allIndexed: boolean;
  scopes: string;
  viewMode: string;
  sortKey: string;
  sortDir: string;
  groupBy: string;
  pinned: boolean;
}

const DEFAULT_COLOR = "#007aff";
const ALL_INDEXED_WORDS = new Set(["*", "all-indexed"]);

export function fieldsFor(request: EditorRequest, folder: SmartFolder | undefined): EditorFields {
  if (folder) {
    return {
      name: folder.name,
      icon: folder.icon ?? "",
      color: folder.color ?? "",
      query: folder.query,
      matchMode: folder.matchMode === "any" ? "any" : "all",
      allIndexed: folder.scopes.length === 0,
      scopes: folder.scopes.filter((scope) => !ALL_INDEXED_WORDS.has(scope)).join("\n"),
      viewMode: folder.viewMode ?? "",
      sortKey: folder.sortKey ?? "",
      sortDir: folder.sortDir ?? "",
      groupBy: folder.groupBy ?? "",
      pinned: folder.pinned,
    };
  }
  const scopes = request.presetScopes ?? [];
  return {
    name: request.presetName ?? "",
    icon: "",
    color: DEFAULT_COLOR,
    query: request.presetQuery ?? "",
    matchMode: "all",
    allIndexed: scopes.length === 0,
    scopes: scopes.join("\n"),
    viewMode: "",
    sortKey: "",
    sortDir: "",
    groupBy: "",
    pinned: true,
  };
}

/** The message that stops a save, or null. */
const NAME_MAX_CHARACTERS = 100;

export function editorProblem(fields: EditorFields): string | null {
  const name = trimBlanks(fields.name);
  if (!name) return translate("smartFolders.editor.nameRequired");
  // Counted in code points, as the store counts them.
  if (Array.from(name).length > NAME_MAX_CHARACTERS) return translate("smartFolders.editor.nameTooLong");
  const problem = fields.query.trim() ? queryProblem(fields.query.trim(), fields.matchMode) : null;
  return problem ? `${translate("smartFolders.editor.queryInvalid")} ${problem}` : null;
}

const orNull = (value: string) => value || null;

export function savedInput(fields: EditorFields, id: string | null): SavedSearchInput {
  return {
    id,
    name: fields.name.trim(),
    icon: orNull(fields.icon),
    color: orNull(fields.color),
    query: fields.query.trim(),
    matchMode: fields.matchMode,
    scopes: fields.allIndexed
      ? []
      : fields.scopes
          .split("\n")
          .map((line) => line.trim())
          .filter(Boolean),
    viewMode: orNull(fields.viewMode),
    sortKey: orNull(fields.sortKey),
    sortDir: orNull(fields.sortDir),
    groupBy: orNull(fields.groupBy),
    pinned: fields.pinned,
  };
}

/** The custom folders with the path as a new line, unless a line is that path already. */
export function withScopeLine(scopes: string, path: string): string {
  const lines = scopes.split("\n");
  if (lines.some((line) => line === path)) return scopes;
  return scopes.trim() ? `${scopes.replace(/\n+$/, "")}\n${path}` : path;
}

/** The order of all folders after dropping `dragged` on `target`: it takes the target's place. */
export function movedOnto(ids: string[], dragged: string, target: string): string[] {
  if (dragged === target) return ids;
  const rest = ids.filter((id) => id !== dragged);
  const at = ids.indexOf(target);
  const from = ids.indexOf(dragged);
  const index = rest.indexOf(target) + (from < at ? 1 : 0);
  return [...rest.slice(0, index), dragged, ...rest.slice(index)];
}
