// The path texts of Copy Path As: absolute, relative to the tab's folder, parent, quoted, Unix
// forms, file URL and Markdown link, for Windows paths and for the host's.

import { parentPath } from "../../model/paths";

/** Named as the browser's platforms: "windows" for Windows path text, anything else for the host's. */
export type PathDialect = "windows" | "posix";

export const PATH_FORMATS = ["absolute", "relative", "parent", "quoted", "unix", "quotedUnix", "fileUrl", "markdown"] as const;
export type PathFormat = (typeof PATH_FORMATS)[number];

/** The formats the background menu offers for the tab's own folder. */
export const FOLDER_PATH_FORMATS: readonly PathFormat[] = ["absolute", "quoted", "unix", "quotedUnix", "fileUrl"];

interface SplitPath {
  root: string;
  parts: string[];
}

/** A UNC root "//server/share", a drive "c:", or "/"; then the non-empty parts. */
function splitPath(path: string, dialect: PathDialect): SplitPath {
  const slashed = dialect === "windows" ? path.replace(/\\/g, "/") : path;
  let root = "";
  let rest = slashed;
  const unc = dialect === "windows" ? /^\/\/([^/]+)\/([^/]+)/.exec(slashed) : null;
  const drive = dialect === "windows" ? /^([a-zA-Z]:)/.exec(slashed) : null;
  if (unc) {
    root = unc[0];
    rest = slashed.slice(unc[0].length);
  } else if (drive) {
    root = drive[1];
    rest = slashed.slice(2);
  } else if (slashed.startsWith("/")) {
    root = "/";
  }
  return { root, parts: rest.split("/").filter((part) => part.length > 0) };
}

export const separator = (dialect: PathDialect) => (dialect === "windows" ? "\\" : "/");
const fold = (text: string, dialect: PathDialect) => (dialect === "windows" ? text.toLowerCase() : text);

export function relativePath(target: string, base: string, dialect: PathDialect): string | null {
  const to = splitPath(target, dialect);
  const from = splitPath(base, dialect);
  if (fold(to.root, dialect) !== fold(from.root, dialect)) return null;
  let common = 0;
  while (common < to.parts.length && common < from.parts.length && fold(to.parts[common], dialect) === fold(from.parts[common], dialect)) common += 1;
  const parts = [...from.parts.slice(common).map(() => ".."), ...to.parts.slice(common)];
  return parts.length ? parts.join(separator(dialect)) : ".";
}

const quote = (text: string) => `"${text.replace(/"/g, '\\"')}"`;
const unixForm = (path: string) => path.replace(/\\/g, "/");
const encodeUrlPath = (text: string) => encodeURI(text).replace(/#/g, "%23").replace(/\?/g, "%3F");

export function fileUrl(path: string, dialect: PathDialect): string {
  const slashed = unixForm(path);
  return `file://${encodeUrlPath(dialect === "windows" ? `/${slashed}` : slashed)}`;
}

interface PathTarget {
  path: string;
  name: string;
}

/** One target's text in `format`, null where it has none (a relative path across roots, a root's parent). */
export function formatPath(format: PathFormat, target: PathTarget, base: string, dialect: PathDialect): string | null {
  switch (format) {
    case "absolute":
      return target.path;
    case "relative":
      return relativePath(target.path, base, dialect);
    case "parent":
      return parentPath(target.path, dialect) || null;
    case "quoted":
      return quote(target.path);
    case "unix":
      return unixForm(target.path);
    case "quotedUnix":
      return quote(unixForm(target.path));
    case "fileUrl":
      return fileUrl(target.path, dialect);
    case "markdown":
      return `[${target.name}](${encodeUrlPath(unixForm(target.path))})`;
  }
}

/** The lines of every target joined by line feeds, or null when any target has no value. */
export function formatPaths(format: PathFormat, targets: readonly PathTarget[], base: string, dialect: PathDialect): string | null {
  const lines = targets.map((target) => formatPath(format, target, base, dialect));
  return lines.length && lines.every((line) => line !== null) ? lines.join("\n") : null;
}
