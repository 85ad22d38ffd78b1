// What an item is drawn as: its category (glyph and colour), whether it can have a thumbnail,
// and the image sizes asked of the back end for a display size.

import type { IconName } from "../ui/Icon";
import type { ListingEntry } from "./entry";

type ItemCategory =
  | "folder"
  | "archive"
  | "drive"
  | "network"
  | "shortcut"
  | "executable"
  | "image"
  | "video"
  | "audio"
  | "pdf"
  | "document"
  | "spreadsheet"
  | "presentation"
  | "code"
  | "file";

const words = (text: string) => text.split(" ");

// Tested in this order: an extension of two categories belongs to the first.
const BY_EXTENSION: [ItemCategory, string[]][] = [
  ["executable", words("exe com msi msix appx bat cmd ps1 appimage app run")],
  ["archive", words("zip 7z rar tar gz tgz bz2 xz zst iso cab lz lzma deb rpm apk jar war ear")],
  ["image", words("png jpg jpeg gif webp bmp svg avif heic tif tiff ico psd")],
  ["video", words("mp4 mkv mov avi webm m4v wmv mpg mpeg flv 3gp m2ts mts ogv")],
  ["audio", words("mp3 wav flac ogg m4a aac wma opus mid midi aiff alac")],
  ["pdf", ["pdf"]],
  ["document", words("doc docx odt rtf txt md markdown log pages tex epub")],
  ["spreadsheet", words("xls xlsx xlsm csv ods tsv numbers")],
  ["presentation", words("ppt pptx pps ppsx odp key")],
  [
    "code",
    words(
      "js jsx ts tsx mjs cjs json jsonc html htm css scss sass less rs py rb go java kt kts c h cc cpp cxx hpp cs php sh bash zsh fish yml yaml " +
        "xml toml ini cfg conf sql graphql gql vue svelte swift dart lua r pl",
    ),
  ],
  ["shortcut", words("lnk url desktop webloc")],
];
const CATEGORY_OF_EXTENSION = new Map<string, ItemCategory>();
for (const [category, extensions] of BY_EXTENSION)
  for (const extension of extensions) if (!CATEGORY_OF_EXTENSION.has(extension)) CATEGORY_OF_EXTENSION.set(extension, category);

/** The entry's extension without leading dots, or the name's part after its last dot when that is neither first nor last. */
export function entryExtension(entry: Pick<ListingEntry, "name" | "extension">): string {
  if (entry.extension) return entry.extension.replace(/^\.+/, "").toLowerCase();
  const dot = entry.name.lastIndexOf(".");
  return dot > 0 && dot < entry.name.length - 1 ? entry.name.slice(dot + 1).toLowerCase() : "";
}

export function itemCategory(entry: Pick<ListingEntry, "kind" | "name" | "extension">): ItemCategory {
  switch (entry.kind) {
    case "folder":
      return "folder";
    case "archive":
      return "archive";
    case "drive":
      return "drive";
    case "share":
      return "network";
    case "symlink":
    case "alias":
    case "junction":
      return "shortcut";
    default:
      return CATEGORY_OF_EXTENSION.get(entryExtension(entry)) ?? "file";
  }
}

export const CATEGORY_LOOK: Record<ItemCategory, { glyph: IconName; colour: string }> = {
  folder: { glyph: "folder", colour: "var(--accent)" },
  archive: { glyph: "archive", colour: "var(--icon-archive)" },
  drive: { glyph: "drive", colour: "var(--icon-drive)" },
  network: { glyph: "network", colour: "var(--icon-network)" },
  shortcut: { glyph: "link", colour: "var(--icon-shortcut)" },
  executable: { glyph: "terminal", colour: "var(--icon-executable)" },
  image: { glyph: "image", colour: "var(--icon-image)" },
  video: { glyph: "video", colour: "var(--icon-video)" },
  audio: { glyph: "audio", colour: "var(--icon-audio)" },
  pdf: { glyph: "fileText", colour: "var(--icon-pdf)" },
  document: { glyph: "fileText", colour: "var(--icon-document)" },
  spreadsheet: { glyph: "spreadsheet", colour: "var(--icon-spreadsheet)" },
  presentation: { glyph: "presentation", colour: "var(--icon-presentation)" },
  code: { glyph: "code", colour: "var(--icon-code)" },
  file: { glyph: "file", colour: "var(--icon-file)" },
};

const THUMBNAIL_EXTENSIONS = new Set(
  words("png jpg jpeg gif webp bmp svg tif tiff avif heic mp4 mkv avi mov webm m4v wmv mpg mpeg pdf doc docx xls xlsx ppt pptx odt ods odp rtf"),
);

export const thumbnailCapable = (entry: Pick<ListingEntry, "kind" | "name" | "extension">): boolean =>
  entry.kind === "folder" || (entry.kind !== "drive" && entry.kind !== "share" && THUMBNAIL_EXTENSIONS.has(entryExtension(entry)));

/** The device pixel ratio as the icons use it: 1 to 2. */
export const pixelFactor = (ratio: number): number => Math.min(2, Math.max(1, Number.isFinite(ratio) ? ratio : 1));

/** The thumbnail size asked for: one of three buckets by the drawn size in device pixels. */
export function thumbnailRequestSize(displaySize: number, factor: number): 96 | 192 | 384 {
  const pixels = displaySize * factor;
  if (pixels <= 64) return 96;
  return pixels <= 128 ? 192 : 384;
}

export const shellIconRequestSize = (displaySize: number, factor: number): number => Math.min(256, Math.max(16, Math.round(displaySize * factor)));
