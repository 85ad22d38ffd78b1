// One item of a listing as the views read it: the back end's directory entry record, and the
// fields other sources map into the same shape.

import type { Location } from "./locations";

export type EntryKind = "file" | "folder" | "symlink" | "alias" | "junction" | "share" | "archive" | "drive" | "cloud-placeholder" | "other";

export interface EntryLink {
  kind?: string;
  broken?: boolean;
  loopDetected?: boolean;
  detail?: string;
  targetDisplay?: string;
}

export interface ListingEntry {
  id: string;
  location: Location;
  name: string;
  kind: EntryKind;
  size?: number;
  modifiedMs?: number;
  createdMs?: number;
  addedMs?: number;
  hidden: boolean;
  readOnly: boolean;
  isSystem: boolean;
  isSymlink: boolean;
  mime?: string;
  kindLabel?: string;
  extension?: string;
  tags?: string[];
  dimensions?: string;
  durationMs?: number;
  title?: string;
  author?: string;
  artist?: string;
  album?: string;
  comments?: string;
  folderColor?: string;
  folderLabel?: string;
  compressedSize?: number;
  compressionRatio?: number;
  link?: EntryLink;
  missing?: boolean;
}
