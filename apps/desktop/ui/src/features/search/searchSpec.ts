// The search location: its path is the JSON text of the whole search, so a search lives in the
// tab's history and the saved session, and two searches are the same exactly when their texts are.

import { translate } from "../../i18n/translate";
import type { ScopeRoot } from "../../ipc/generated/records";
import type { Location } from "../../model/locations";

export const SCOPE_KINDS = ["current", "current-and-subfolders", "home", "all-indexed", "custom"] as const;
export type ScopeKind = (typeof SCOPE_KINDS)[number];
export type MatchMode = "all" | "any";

export interface SearchSpec {
  q: string;
  scopeKind: ScopeKind;
  roots: ScopeRoot[];
  allIndexed: boolean;
  matchMode: MatchMode;
  customPath?: string;
}

interface SpecInput {
  scopeKind: string;
  query: string;
  matchMode: MatchMode;
  base: string;
  home: string;
  customPath?: string;
}

/** The spec the box sends for its scope, query and match mode. */
export function buildSpec({ scopeKind, query, matchMode, base, home, customPath }: SpecInput): SearchSpec {
  const q = query.trim();
  const folder = base || home;
  switch (scopeKind) {
    case "current":
      return { q, scopeKind, roots: [{ path: folder, recursive: false }], allIndexed: false, matchMode };
    case "current-and-subfolders":
      return { q, scopeKind, roots: [{ path: folder, recursive: true }], allIndexed: false, matchMode };
    case "home":
      return { q, scopeKind, roots: [{ path: home, recursive: true }], allIndexed: false, matchMode };
    case "custom": {
      const path = customPath || folder;
      return { q, scopeKind, roots: [{ path, recursive: true }], allIndexed: false, matchMode, customPath: path };
    }
    default:
      return { q, scopeKind: "all-indexed", roots: [], allIndexed: true, matchMode };
  }
}

/** The path text, with its keys in the fixed order. */
export function specPath(spec: SearchSpec): string {
  const { q, scopeKind, roots, allIndexed, matchMode, customPath } = spec;
  return JSON.stringify({ q, scopeKind, roots, allIndexed, matchMode, ...(scopeKind === "custom" && customPath !== undefined ? { customPath } : {}) });
}

export function searchLocation(spec: SearchSpec): Location {
  return { provider: "search", path: specPath(spec), display: spec.q.trim() || translate("search.title") };
}

const isRoot = (value: unknown): value is ScopeRoot =>
  typeof value === "object" && value !== null && typeof (value as ScopeRoot).path === "string" && typeof (value as ScopeRoot).recursive === "boolean";

/** The spec of a location's path, with defaults for missing or wrong-typed keys; null when it does not parse. */
export function readSpec(path: string): SearchSpec | null {
  let raw: unknown;
  try {
    raw = JSON.parse(path);
  } catch {
    return null;
  }
  if (typeof raw !== "object" || raw === null || Array.isArray(raw)) return null;
  const value = raw as Record<string, unknown>;
  const scopeKind = SCOPE_KINDS.find((kind) => kind === value.scopeKind) ?? "current-and-subfolders";
  return {
    q: typeof value.q === "string" ? value.q : "",
    scopeKind,
    roots: Array.isArray(value.roots) ? value.roots.filter(isRoot).map(({ path, recursive }) => ({ path, recursive })) : [],
    allIndexed: value.allIndexed === true,
    matchMode: value.matchMode === "any" ? "any" : "all",
    ...(typeof value.customPath === "string" ? { customPath: value.customPath } : {}),
  };
}

/** The scope the box starts with when the tab shows no search. */
export function defaultScopeOf(setting: string | undefined): ScopeKind {
  return setting === "current" || setting === "all-indexed" ? setting : "current-and-subfolders";
}

/** The folder a "This Folder" search starts from: the local folder shown, a search's first root, or home. */
export function baseFolder(location: Location | undefined, home: string): string {
  if (!location) return home;
  if (location.provider === "local") return location.path;
  if (location.provider === "search") {
    const spec = readSpec(location.path);
    if (spec && spec.scopeKind !== "all-indexed" && spec.scopeKind !== "home") return spec.roots[0]?.path || home;
  }
  return home;
}

/** The results view's scope line for a search. */
export function searchScopeLabel(spec: SearchSpec, home: string): string {
  const first = spec.roots[0]?.path;
  switch (spec.scopeKind) {
    case "current":
      return first ?? translate("search.scope.current");
    case "current-and-subfolders":
      return first ? translate("search.scope.withSubfolders", { name: first }) : translate("search.scope.currentAndSubfolders");
    case "home":
      return home ? translate("search.scope.homeNamed", { name: home }) : translate("search.scope.home");
    case "custom":
      return spec.customPath || translate("search.scope.custom");
    default:
      return translate("search.scope.allIndexed");
  }
}

const ALL_INDEXED_WORDS = new Set(["*", "all-indexed"]);

/** The scope line of a smart folder: its scopes, or all indexed locations. */
export function folderScopeLabel(scopes: string[]): string {
  return !scopes.length || scopes.some((scope) => ALL_INDEXED_WORDS.has(scope)) ? translate("search.scope.allIndexed") : scopes.join(", ");
}

/** How a smart folder's scopes are searched: "all" here also means every indexed location. */
export function folderRoots(scopes: string[]): { roots: ScopeRoot[]; allIndexed: boolean } {
  if (!scopes.length || scopes.some((scope) => ALL_INDEXED_WORDS.has(scope) || scope === "all")) return { roots: [], allIndexed: true };
  return { roots: scopes.map((path) => ({ path, recursive: true })), allIndexed: false };
}
