// Test builder: a plain local file in /d, with the fields a case needs changed.

import type { ListingEntry } from "./entry";

export function testEntry(name: string, fields: Partial<ListingEntry> = {}): ListingEntry {
  return {
    id: `/d/${name}`,
    location: { provider: "local", path: "/d", display: "/d" },
    name,
    kind: "file",
    hidden: false,
    readOnly: false,
    isSystem: false,
    isSymlink: false,
    ...fields,
  };
}
