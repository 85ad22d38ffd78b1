// The address field's suggestions: shell aliases, environment variables, home, bookmarks,
// recent folders, standard folders and drive roots, without repeats, filtered by the text.

import { pathsEqual } from "../model/paths";
import { translate } from "../i18n/translate";

interface PathSuggestion {
  label: string;
  path: string;
  detail: string;
}

export const MAX_SUGGESTIONS = 8;

const SHELL_ALIASES = ["shell:Home", "shell:Desktop", "shell:Documents", "shell:Downloads", "shell:ThisPC", "shell:Network"];
const ENVIRONMENT_VARIABLES = ["%USERPROFILE%", "$HOME"];

interface Named {
  name: string;
  path: string;
}

interface SuggestionSources {
  platform: string;
  home: string;
  bookmarks: Named[];
  recentFolders: Named[];
  standardLocations: { label: string; path: string }[];
  roots: { label: string; path: string }[];
}

export function suggestionCandidates(sources: SuggestionSources): PathSuggestion[] {
  const list: PathSuggestion[] = [];
  const add = (label: string, path: string, detail: string) => {
    if (!path || list.some((known) => pathsEqual(known.path, path, sources.platform))) return;
    list.push({ label, path, detail });
  };
  for (const alias of SHELL_ALIASES) add(alias, alias, translate("phase14.address.shellAlias"));
  for (const variable of ENVIRONMENT_VARIABLES) add(variable, variable, translate("phase14.address.envVar"));
  if (sources.home) {
    add("~", sources.home, sources.home);
    add("~\\", sources.home, sources.home);
  }
  for (const item of [...sources.bookmarks, ...sources.recentFolders]) add(item.name, item.path, item.path);
  for (const item of [...sources.standardLocations, ...sources.roots]) add(item.label, item.path, item.path);
  return list;
}

export function filterSuggestions(candidates: PathSuggestion[], text: string): PathSuggestion[] {
  const needle = text.trim().toLowerCase();
  const matching = needle
    ? candidates.filter((candidate) => candidate.label.toLowerCase().includes(needle) || candidate.path.toLowerCase().includes(needle))
    : candidates;
  return matching.slice(0, MAX_SUGGESTIONS);
}
