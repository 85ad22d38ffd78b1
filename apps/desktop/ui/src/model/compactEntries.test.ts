import { describe, expect, it } from "vitest";
import { entryCompactor } from "./compactEntries";
import type { ListingEntry } from "./entry";

const FIELDS: (keyof ListingEntry)[] = [
  "id",
  "location",
  "name",
  "kind",
  "size",
  "modifiedMs",
  "createdMs",
  "hidden",
  "readOnly",
  "isSystem",
  "isSymlink",
  "mime",
  "kindLabel",
  "extension",
  "tags",
  "link",
];

/** An entry as the back end sends it: the folder's location on every one, the path its own text. */
function sent(folder: string, name: string, fields: Partial<ListingEntry> = {}): ListingEntry {
  const separator = folder.includes("\\") ? "\\" : "/";
  const id = folder.endsWith(separator) ? folder + name : folder + separator + name;
  return {
    id,
    location: { provider: "local", path: folder, display: folder },
    name,
    kind: "file",
    size: 12,
    modifiedMs: 1_700_000_000_000,
    createdMs: 1_600_000_000_000,
    hidden: false,
    readOnly: false,
    isSystem: false,
    isSymlink: false,
    mime: "text/plain",
    kindLabel: "Text Document",
    extension: "txt",
    ...fields,
  };
}

const fieldsOf = (entry: ListingEntry) => FIELDS.map((field) => entry[field]);

describe("compact entries", () => {
  it.each([
    ["a plain file", "/home/me/docs", "notes.txt", {}],
    ["a folder without a size", "/home/me", "Music", { kind: "folder", size: undefined, mime: undefined, kindLabel: "Folder", extension: undefined }],
    ["an entry of the root", "/", "etc", { kind: "folder" }],
    ["a hidden, read-only link", "/srv", ".cache", { hidden: true, readOnly: true, isSymlink: true }],
    ["a drive path", "C:\\", "boot.ini", { isSystem: true }],
    ["a name with the separator's neighbours", "/a b/c", "d é 名.txt", {}],
  ] as const)("reads back every field of %s", (_case, folder, name, fields) => {
    const compact = entryCompactor();
    const first = sent(folder, "first.txt");
    const original = sent(folder, name, fields as Partial<ListingEntry>);
    compact(first);
    const held = compact({ ...original, location: { ...original.location } });
    expect(fieldsOf(held)).toEqual(fieldsOf(original));
    // Held compactly: the path is not a text of the entry's own.
    expect(Object.keys(held)).not.toContain("id");
  });

  it("shares one location and one set of type texts between the entries of a listing", () => {
    const compact = entryCompactor();
    const [a, b] = [compact(sent("/data", "a.txt")), compact(sent("/data", "b.txt"))];
    expect(a.location).toBe(b.location);
    expect(a.id).toBe("/data/a.txt");
    expect(b.id).toBe("/data/b.txt");
  });

  it.each([
    ["tags", { tags: ["work"] }],
    ["link facts", { link: { kind: "symlink", broken: true } }],
    ["metadata", { dimensions: "10×10", title: "A picture" }],
    ["a path that is not the folder's", { id: "/elsewhere/notes.txt" }],
    ["another location", { location: { provider: "local", path: "/other", display: "/other" } }],
  ] as const)("keeps an entry with %s as it came, its location shared where it is the listing's", (_case, fields) => {
    const compact = entryCompactor();
    const first = compact(sent("/data", "first.txt"));
    const original = sent("/data", "notes.txt", fields as Partial<ListingEntry>);
    const held = compact(original);
    expect(held).toBe(original);
    expect(fieldsOf(held)).toEqual(fieldsOf(sent("/data", "notes.txt", fields as Partial<ListingEntry>)));
    if (!("location" in fields)) expect(held.location).toBe(first.location);
  });
});
