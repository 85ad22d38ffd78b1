// A search answer's rows as list entries: one shared location object per folder, the kind label
// made up when the index has none.

import type { SearchItem } from "../../ipc/generated/records";
import type { ListingEntry } from "../../model/entry";
import type { Location } from "../../model/locations";
import { translate } from "../../i18n/translate";

function kindLabelOf(item: SearchItem): string {
  if (item.kindLabel) return item.kindLabel;
  if (item.kind === "folder") return translate("search.kindFolder");
  if (item.extension) return `${item.extension.toUpperCase()} ${translate("search.kindFileSuffix")}`;
  return item.kind;
}

/** A result row: a list entry with the text around the first match, when the index gave one. */
export type ResultEntry = ListingEntry & { snippet?: string };

export function resultEntries(items: SearchItem[]): ResultEntry[] {
  const folders = new Map<string, Location>();
  return items.map((item) => {
    let location = folders.get(item.folder);
    if (!location) {
      location = { provider: "local", path: item.folder, display: item.folder };
      folders.set(item.folder, location);
    }
    const folder = item.kind === "folder";
    return {
      id: item.path,
      location,
      name: item.name,
      kind: folder ? "folder" : "file",
      ...(folder ? {} : { size: item.size }),
      ...(item.modifiedMs !== null ? { modifiedMs: item.modifiedMs } : {}),
      ...(item.createdMs !== null ? { createdMs: item.createdMs } : {}),
      hidden: item.hidden,
      isSystem: item.system,
      readOnly: false,
      isSymlink: false,
      ...(item.mime ? { mime: item.mime } : {}),
      kindLabel: kindLabelOf(item),
      ...(item.extension && !folder ? { extension: item.extension } : {}),
      ...(item.tags.length ? { tags: item.tags } : {}),
      ...(item.comment ? { comments: item.comment } : {}),
      ...(item.snippet ? { snippet: item.snippet } : {}),
      missing: false,
    };
  });
}
