// The segments of a local path, from its root down, in the host's dialect or the Windows one:
// the address bar's breadcrumbs and the columns of the columns view.

import { isWindowsPlatform } from "./paths";

export interface PathSegment {
  key: string;
  label: string;
  path: string;
  /** The folder that holds this one; null for the root. */
  parentPath: string | null;
  isRoot: boolean;
}

const DRIVE = /^[A-Za-z]:$/;

const root = (path: string, label = path): PathSegment => ({ key: path, label, path, parentPath: null, isRoot: true });
const child = (parent: string, label: string, path: string): PathSegment => ({ key: path, label, path, parentPath: parent, isRoot: false });

function appendAll(first: PathSegment, parts: string[], join: (previous: string, part: string) => string): PathSegment[] {
  const segments = [first];
  let previous = first.path;
  for (const part of parts) {
    const path = join(previous, part);
    segments.push(child(previous, part, path));
    previous = path;
  }
  return segments;
}

function windowsSegments(path: string): PathSegment[] {
  const text = path.replace(/\//g, "\\");
  if (!text) return [];
  const joinWindows = (previous: string, part: string) => (previous.endsWith("\\") ? `${previous}${part}` : `${previous}\\${part}`);
  if (text.startsWith("\\\\")) {
    const parts = text.slice(2).split("\\").filter(Boolean);
    if (!parts.length) return [root(text)];
    const share = parts.length > 1 ? `\\\\${parts[0]}\\${parts[1]}` : `\\\\${parts[0]}`;
    return appendAll(root(share), parts.slice(2), joinWindows);
  }
  const parts = text.split("\\").filter(Boolean);
  if (parts.length && DRIVE.test(parts[0])) return appendAll(root(`${parts[0]}\\`, parts[0]), parts.slice(1), joinWindows);
  return [root(path)];
}

function posixSegments(path: string): PathSegment[] {
  if (!path) return [];
  if (!path.startsWith("/")) return [root(path)];
  const parts = path.split("/").filter(Boolean);
  return appendAll(root("/"), parts, (previous, part) => (previous === "/" ? `/${part}` : `${previous}/${part}`));
}

export function pathSegments(path: string, platform: string): PathSegment[] {
  return isWindowsPlatform(platform) ? windowsSegments(path) : posixSegments(path);
}
