// A folder listing's entries as the page holds them. Parsed as they arrive, each entry is an
// object of fourteen fields with its own copy of its path, and a large folder's page held them
// by the hundred thousand. A compact entry keeps only its name, size and times; its path is the
// folder's prefix joined to the name when read, and its location, kind, type texts and flags
// sit in one shape that every entry of the same kind of item in the listing shares.

import type { EntryKind, ListingEntry } from "./entry";

type Shared = Pick<ListingEntry, "location" | "kind" | "mime" | "kindLabel" | "extension" | "hidden" | "readOnly" | "isSystem" | "isSymlink">;

interface EntryShape extends Shared {
  /** The path of every entry of the listing without its name. */
  prefix: string;
}

class CompactEntry implements ListingEntry {
  constructor(
    readonly name: string,
    readonly size: number | undefined,
    readonly modifiedMs: number | undefined,
    readonly createdMs: number | undefined,
    private readonly shape: EntryShape,
  ) {}

  get id(): string {
    return this.shape.prefix + this.name;
  }
  get location(): ListingEntry["location"] {
    return this.shape.location;
  }
  get kind(): EntryKind {
    return this.shape.kind;
  }
  get mime(): string | undefined {
    return this.shape.mime;
  }
  get kindLabel(): string | undefined {
    return this.shape.kindLabel;
  }
  get extension(): string | undefined {
    return this.shape.extension;
  }
  get hidden(): boolean {
    return this.shape.hidden;
  }
  get readOnly(): boolean {
    return this.shape.readOnly;
  }
  get isSystem(): boolean {
    return this.shape.isSystem;
  }
  get isSymlink(): boolean {
    return this.shape.isSymlink;
  }
}

/**
 * The entry with some fields replaced, as a plain record: a compact entry's shared fields are
 * read through its getters, which a spread would drop.
 */
export function entryWithFields(entry: ListingEntry, fields: Partial<ListingEntry>): ListingEntry {
  if (!(entry instanceof CompactEntry)) return { ...entry, ...fields };
  const { id, location, name, kind, size, modifiedMs, createdMs, mime, kindLabel, extension, hidden, readOnly, isSystem, isSymlink } = entry;
  return { id, location, name, kind, size, modifiedMs, createdMs, mime, kindLabel, extension, hidden, readOnly, isSystem, isSymlink, ...fields };
}

/** The fields a compact entry has no room for: an entry with any of them is kept as it came. */
const OWN_FIELDS = [
  "addedMs",
  "tags",
  "dimensions",
  "durationMs",
  "title",
  "author",
  "artist",
  "album",
  "comments",
  "folderColor",
  "folderLabel",
  "compressedSize",
  "compressionRatio",
  "link",
  "missing",
] as const;

/** The texts most entries repeat, pointed at one copy each where an entry is kept as it came. */
const SHARED_TEXTS = ["kind", "kindLabel", "extension", "mime"] as const;

/** A text of the shape's key; absent and empty differ. */
const keyPart = (text: string | undefined): string => text ?? "\u0001";

function sameLocation(a: ListingEntry["location"], b: ListingEntry["location"]): boolean {
  return a.provider === b.provider && a.path === b.path && a.display === b.display;
}

/** Whether the entry is the listing's prefix joined to its name, in its location, with nothing a compact entry lacks. */
function fits(entry: ListingEntry, prefix: string, location: ListingEntry["location"]): boolean {
  const { id, name } = entry;
  return (
    id.length === prefix.length + name.length &&
    id.startsWith(prefix) &&
    id.endsWith(name) &&
    (entry.location === location || sameLocation(entry.location, location)) &&
    OWN_FIELDS.every((field) => entry[field] === undefined)
  );
}

/**
 * One listing's compactor: each entry of the listing goes through it once as it arrives. An entry
 * that does not fit (a field a compact entry lacks, a location or path unlike the listing's) is
 * kept as it came, with its location and repeated texts shared.
 */
export function entryCompactor(): (entry: ListingEntry) => ListingEntry {
  let location: ListingEntry["location"] | undefined;
  let prefix: string | undefined;
  const shapes = new Map<string, EntryShape>();
  const texts = new Map<string, string>();

  const asItCame = (entry: ListingEntry): ListingEntry => {
    if (location && sameLocation(entry.location, location)) entry.location = location;
    for (const field of SHARED_TEXTS) {
      const text = entry[field];
      if (text === undefined) continue;
      const known = texts.get(text);
      if (known === undefined) texts.set(text, text);
      else (entry as unknown as Record<string, string>)[field] = known;
    }
    return entry;
  };

  return (entry) => {
    location ??= entry.location;
    const { id, name } = entry;
    prefix ??= id.endsWith(name) ? id.slice(0, id.length - name.length) : undefined;
    if (prefix === undefined || !fits(entry, prefix, location)) return asItCame(entry);
    const flags = `${entry.hidden}${entry.readOnly}${entry.isSystem}${entry.isSymlink}`;
    const key = `${entry.kind}\u0000${keyPart(entry.extension)}\u0000${keyPart(entry.kindLabel)}\u0000${keyPart(entry.mime)}\u0000${flags}`;
    let shape = shapes.get(key);
    if (!shape) {
      const { kind, mime, kindLabel, extension, hidden, readOnly, isSystem, isSymlink } = entry;
      shape = { prefix, location, kind, mime, kindLabel, extension, hidden, readOnly, isSystem, isSymlink };
      shapes.set(key, shape);
    }
    return new CompactEntry(name, entry.size, entry.modifiedMs, entry.createdMs, shape);
  };
}
