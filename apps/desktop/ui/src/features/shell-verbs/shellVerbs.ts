// The native verbs at the end of the item and background menus: which targets are asked for,
// which verbs are promoted into the menu itself, and which the "Show more options" submenu keeps
// once the program's own entries are taken out.

import type { ShellVerb } from "../../ipc/generated/records";

type ShellMenuKind = "item" | "background";

const UNIT_SEPARATOR = "\u001f";

const PROMOTABLE = ["print", "edit", "previousversions", "pintostart"] as const;

const HIDDEN_CANONICAL: Record<ShellMenuKind, ReadonlySet<string>> = {
  item: new Set(["open", "openwith", "cut", "copy", "paste", "delete", "rename", "properties", "share", "link", "copyaspath", "open-terminal", ...PROMOTABLE]),
  background: new Set(["paste", "properties", "open-terminal", ...PROMOTABLE]),
};

const HIDDEN_LABELS: Record<ShellMenuKind, ReadonlySet<string>> = {
  item: new Set([
    "open",
    "open with",
    "cut",
    "copy",
    "paste",
    "delete",
    "rename",
    "properties",
    "share",
    "create shortcut",
    "copy as path",
    "open in terminal",
    "open in editor",
    "print",
    "edit",
    "restore previous versions",
    "pin to start",
  ]),
  background: new Set([
    "paste",
    "paste shortcut",
    "new",
    "refresh",
    "properties",
    "open in terminal",
    "select all",
    "invert selection",
    "select none",
    "print",
    "edit",
    "restore previous versions",
    "pin to start",
  ]),
};

/** What one menu asks for: the same key means the same request. */
export function shellRequestKey(kind: ShellMenuKind, paths: readonly string[], folder: string | null): string {
  if (kind === "background") return `background|${folder ?? ""}`;
  return `items|${[...paths].sort().join(UNIT_SEPARATOR)}`;
}

/** A menu text as the hidden labels are written: no mnemonics, no ellipsis, single blanks, lower case. */
export function normalizedVerbLabel(label: string): string {
  return label.replaceAll("&", "").replaceAll("\u2026", "").replaceAll("...", "").replace(/\s+/g, " ").trim().toLowerCase();
}

/** The top-level commands with a promotable canonical verb, each verb once. */
export function promotedShellVerbs(verbs: readonly ShellVerb[]): ShellVerb[] {
  const taken = new Set<string>();
  return verbs.filter((verb) => {
    const canonical = verb.canonical?.toLowerCase();
    if (verb.isSeparator || verb.isSubmenu || verb.disabled || !canonical) return false;
    if (!(PROMOTABLE as readonly string[]).includes(canonical) || taken.has(canonical)) return false;
    taken.add(canonical);
    return true;
  });
}

function hidden(verb: ShellVerb, kind: ShellMenuKind): boolean {
  const canonical = verb.canonical?.trim().toLowerCase();
  return (canonical !== undefined && HIDDEN_CANONICAL[kind].has(canonical)) || HIDDEN_LABELS[kind].has(normalizedVerbLabel(verb.label));
}

/** The verbs the submenu keeps; separators never lead, trail or follow each other. */
export function filterShellVerbs(verbs: readonly ShellVerb[], kind: ShellMenuKind): ShellVerb[] {
  const out: ShellVerb[] = [];
  let pendingSeparator = false;
  const emit = (verb: ShellVerb) => {
    if (pendingSeparator) {
      out.push({ id: -out.length - 1, label: "", isSeparator: true, isSubmenu: false, children: [], disabled: false, checked: false });
      pendingSeparator = false;
    }
    out.push(verb);
  };
  for (const verb of verbs) {
    if (verb.isSeparator) {
      if (out.length > 0) pendingSeparator = true;
      continue;
    }
    if (hidden(verb, kind)) continue;
    if (verb.isSubmenu) {
      const children = filterShellVerbs(verb.children, kind);
      if (children.length > 0) emit({ ...verb, children });
      continue;
    }
    emit(verb);
  }
  return out;
}
