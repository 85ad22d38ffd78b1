// What the archive entries of the menus name: an archive file, the folder "Extract to" makes
// for it, and where an archive location's files lie on disk.

import { archiveFolderLocation, hasArchiveName, outermostArchive } from "../../model/archiveLocation";
import type { ListingEntry } from "../../model/entry";
import { parentPath } from "../../model/paths";
import { stemLength } from "../rename";

const DEFAULT_ARCHIVE_NAME = "Archive";

// Longest first, so that "x.tar.gz" loses ".tar.gz" rather than ".gz".
const STEM_ENDINGS = [".tar.gz", ".tgz", ".zip", ".7z", ".tar", ".rar", ".gz"];

/** An archive file's name without its archive ending ("bundle.tar.gz" gives "bundle"). */
export function archiveStem(name: string): string {
  const lower = name.toLowerCase();
  const ending = STEM_ENDINGS.find((candidate) => lower.endsWith(candidate) && lower.length > candidate.length);
  return ending ? name.slice(0, name.length - ending.length) : name;
}

/** One source keeps its name (a file without its extension), several make an "Archive". */
export function suggestedArchiveName(sources: readonly Pick<ListingEntry, "name" | "kind">[]): string {
  if (sources.length !== 1) return DEFAULT_ARCHIVE_NAME;
  const [only] = sources;
  return only.name.slice(0, stemLength(only.name, only.kind === "folder"));
}

/** An item the item menu offers to open and extract as an archive. */
export const isArchiveFile = (name: string): boolean => hasArchiveName(name, true);

/** The folder on disk that holds an archive location's outermost archive file. */
export const archiveFolderOnDisk = (location: string, platform: string): string => parentPath(outermostArchive(location), platform);

/** The root of the innermost archive of an archive location, and that archive's file name. */
export function innermostArchive(location: string): { path: string; name: string } {
  const root = archiveFolderLocation({ provider: "archive", path: location, display: "" }, "");
  return { path: root.path, name: root.display };
}
