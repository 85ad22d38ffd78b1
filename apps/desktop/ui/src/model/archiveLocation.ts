// Archive locations as the page makes them: the outermost archive's path, U+001E before each
// nested archive's entry path, then U+001F and the folder inside the innermost archive. The back
// end normalises what it receives, so the page only joins and splits.

import type { Location } from "./locations";
import { baseName } from "./paths";

const NESTED = "\u001e";
const INNER = "\u001f";

function parts(path: string): { chain: string[]; inner: string } {
  const cut = path.indexOf(INNER);
  const head = cut < 0 ? path : path.slice(0, cut);
  return { chain: head.split(NESTED).filter(Boolean), inner: cut < 0 ? "" : path.slice(cut + 1) };
}

function archiveLocation(chain: string[], inner: string): Location {
  const name = baseName(chain[chain.length - 1] ?? "");
  return { provider: "archive", path: `${chain.join(NESTED)}${INNER}${inner}`, display: inner ? `${name}/${inner}` : name };
}

/** The root of an archive file lying on disk. */
export const archiveFileLocation = (file: string): Location => archiveLocation([file], "");

/** A folder inside the same archive, by its path from the archive's root. */
export const archiveFolderLocation = (location: Location, inner: string): Location => archiveLocation(parts(location.path).chain, inner);

/** The root of an archive stored inside this one, by its entry path. */
export const nestedArchiveLocation = (location: Location, entry: string): Location => archiveLocation([...parts(location.path).chain, entry], "");

/** The archive file on disk that holds the location, however deeply nested. */
export const outermostArchive = (path: string): string => parts(path).chain[0] ?? "";

/** Names entered as archives: from inside an archive a lone ".gz" is opened as a file instead. */
const ARCHIVE_ENDINGS = [".zip", ".7z", ".tar", ".tar.gz", ".tgz", ".rar"];
export function hasArchiveName(name: string, withGz: boolean): boolean {
  const lower = name.toLowerCase();
  return ARCHIVE_ENDINGS.some((ending) => lower.endsWith(ending)) || (withGz && lower.endsWith(".gz"));
}

interface ArchiveCrumb {
  label: string;
  location: Location;
  /** An archive level, not a folder inside one. */
  archive: boolean;
}

/** The address bar's segments: one per archive of the chain, then one per folder inside the innermost. */
export function archiveCrumbs(location: Location): ArchiveCrumb[] {
  const { chain, inner } = parts(location.path);
  const levels = chain.map((_, index) => ({ label: baseName(chain[index]), location: archiveLocation(chain.slice(0, index + 1), ""), archive: true }));
  const folders = inner.split("/").filter(Boolean);
  const inside = folders.map((label, index) => ({ label, location: archiveLocation(chain, folders.slice(0, index + 1).join("/")), archive: false }));
  return [...levels, ...inside];
}

/**
 * An archive entry as path text to copy: the outermost archive's path, then the entry's path in
 * the platform's separators.
 */
export function archiveEntryPathText(archivePath: string, inner: string, windows: boolean): string {
  const separator = windows ? "\\" : "/";
  return `${outermostArchive(archivePath)}${separator}${inner.split("/").join(separator)}`;
}
