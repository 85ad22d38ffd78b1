// The plain icon of an item, chosen by its kind and extension and tinted by its family.

import { Icon, type IconName } from "../ui/Icon";
import type { ListingEntry } from "../model/entry";

const FAMILIES: [IconName, string, string[]][] = [
  ["image", "var(--icon-image)", ["png", "jpg", "jpeg", "gif", "webp", "bmp", "svg", "tif", "tiff", "heic", "ico"]],
  ["video", "var(--icon-video)", ["mp4", "mkv", "mov", "avi", "webm", "m4v", "wmv"]],
  ["audio", "var(--icon-audio)", ["mp3", "wav", "flac", "ogg", "m4a", "aac", "opus"]],
  ["archive", "var(--icon-archive)", ["zip", "7z", "tar", "gz", "tgz", "rar", "xz", "bz2", "zst"]],
  ["spreadsheet", "var(--icon-spreadsheet)", ["xls", "xlsx", "ods", "csv", "tsv"]],
  ["presentation", "var(--icon-presentation)", ["ppt", "pptx", "odp", "key"]],
  ["fileText", "var(--icon-pdf)", ["pdf"]],
  ["fileText", "var(--icon-document)", ["doc", "docx", "odt", "rtf", "txt", "md", "log"]],
  [
    "code",
    "var(--icon-code)",
    ["js", "ts", "tsx", "jsx", "json", "c", "cpp", "h", "hpp", "py", "rs", "go", "java", "sh", "html", "css", "xml", "yml", "yaml", "toml"],
  ],
];

const BY_EXTENSION = new Map(FAMILIES.flatMap(([icon, colour, extensions]) => extensions.map((ext) => [ext, { icon, colour }] as const)));

function itemIcon(entry: ListingEntry): { icon: IconName; colour: string } {
  if (entry.kind === "folder") return { icon: "folder", colour: "var(--accent)" };
  if (entry.kind === "symlink" || entry.kind === "alias" || entry.kind === "junction") return { icon: "link", colour: "var(--icon-shortcut)" };
  if (entry.kind === "drive") return { icon: "drive", colour: "var(--icon-drive)" };
  return BY_EXTENSION.get(entry.extension ?? "") ?? { icon: "file", colour: "var(--icon-file)" };
}

export function ItemIcon({ entry, size = 16 }: { entry: ListingEntry; size?: number }) {
  const { icon, colour } = itemIcon(entry);
  return <Icon name={icon} size={size} style={{ color: colour }} />;
}
