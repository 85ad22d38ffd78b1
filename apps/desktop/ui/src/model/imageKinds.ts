// Which items the image tools take: the rotation commands turn these raster formats (the same
// list as the back end's extension test; the content test is the back end's), and the quick
// actions and the image editor also take GIF.

import type { ListingEntry } from "./entry";
import { entryExtension } from "./itemCategory";

const ROTATABLE = new Set(["png", "jpg", "jpeg", "webp", "bmp", "tif", "tiff"]);
const QUICK_ACTION_IMAGE = /\.(png|jpe?g|webp|bmp|tiff?|gif)$/i;

/** A file whose pixels the rotation commands can turn. */
export const isRotatable = (entry: ListingEntry): boolean => entry.kind === "file" && ROTATABLE.has(entryExtension(entry));

/** A path the image quick actions and the image editor take. */
export const isQuickActionImage = (path: string): boolean => QUICK_ACTION_IMAGE.test(path);
