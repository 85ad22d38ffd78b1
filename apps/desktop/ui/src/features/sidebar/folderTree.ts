// The folder tree as rows: the top nodes, and under every expanded node its known children one
// level deeper (or a "No subfolders" row), in the order the back end answered them.

import type { ChildFolder, DriveInfo } from "../../ipc/generated/records";
import { pathSegments } from "../../model/pathSegments";

/** A top node: a drive of the providers store or a start-up root. */
export interface TreeRoot {
  path: string;
  label: string;
  drive?: DriveInfo;
}

export type NodeState = "unknown" | "loading" | "empty" | "children";

export type TreeRow =
  | { kind: "node"; path: string; label: string; depth: number; root?: TreeRoot; state: NodeState; expanded: boolean; parent: string | null }
  | { kind: "empty"; path: string; depth: number; parent: string };

export interface TreeFacts {
  expanded: ReadonlySet<string>;
  children: ReadonlyMap<string, readonly ChildFolder[]>;
  loading: ReadonlySet<string>;
}

function stateOf(path: string, facts: TreeFacts): NodeState {
  if (facts.loading.has(path)) return "loading";
  const known = facts.children.get(path);
  if (!known) return "unknown";
  return known.length ? "children" : "empty";
}

export function treeRows(roots: readonly TreeRoot[], facts: TreeFacts): TreeRow[] {
  const rows: TreeRow[] = [];
  const visit = (path: string, label: string, depth: number, parent: string | null, root?: TreeRoot) => {
    const expanded = facts.expanded.has(path);
    const state = stateOf(path, facts);
    rows.push({ kind: "node", path, label, depth, state, expanded, parent, ...(root ? { root } : {}) });
    if (!expanded || state === "loading" || state === "unknown") return;
    const known = facts.children.get(path) ?? [];
    if (!known.length) {
      rows.push({ kind: "empty", path: `${path}\u0000empty`, depth: depth + 1, parent: path });
      return;
    }
    for (const child of known) visit(child.path, child.name, depth + 1, path);
  };
  for (const root of roots) visit(root.path, root.label, 0, null, root);
  return rows;
}

/** The folders above `path` down from its root (the breadcrumb segments but the last). */
export const ancestorsOf = (path: string, platform: string): string[] =>
  pathSegments(path, platform)
    .slice(0, -1)
    .map((segment) => segment.path);

/** The next row after `from` (wrapping) whose label starts with `prefix`, ignoring case. */
export function typeAheadMatch(rows: readonly TreeRow[], from: number, prefix: string): number {
  const wanted = prefix.toLocaleLowerCase();
  for (let step = 1; step <= rows.length; step += 1) {
    const index = (from + step) % rows.length;
    const row = rows[index];
    if (row.kind === "node" && row.label.toLocaleLowerCase().startsWith(wanted)) return index;
  }
  return -1;
}
