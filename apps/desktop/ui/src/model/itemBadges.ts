// The small marks drawn at an item's icon, in their order: cut, link, cloud placeholder,
// read-only, then up to three of the shell's overlays that say something the others do not.

import type { CloudFileStatus } from "../ipc/generated/records";
import type { ListingEntry } from "./entry";
import { entryExtension } from "./itemCategory";
import { isLinkItem } from "./linkKinds";

const LINK_FILES = new Set(["lnk", "desktop", "url"]);
/** A link by its kind, its flag, or (when the listing gave no extension) its name's ending. */
const drawnAsLink = (entry: ListingEntry) => isLinkItem(entry) || LINK_FILES.has(entryExtension(entry));

export interface ItemBadge {
  id: string;
  /** The text drawn ("↗", "!", "RO"), or the glyph named by `glyph`. */
  text?: string;
  glyph?: "cut" | "cloud" | "share" | "info";
  label: string;
  tooltip?: string;
  tone: "accent" | "danger" | "neutral" | "success";
}

interface BadgeFacts {
  cut: boolean;
  overlays: readonly { kind: string; label: string }[];
  translate: (key: string) => string;
  /** The item's cloud status, when one was asked for. */
  cloud?: CloudFileStatus;
}

const OVERLAY_LIMIT = 3;

function linkBadge(entry: ListingEntry, translate: BadgeFacts["translate"]): ItemBadge | null {
  if (!drawnAsLink(entry)) return null;
  if (entry.link?.broken || entry.link?.loopDetected) {
    return { id: "link", text: "!", label: translate("icons.badges.brokenLink"), tooltip: entry.link.detail, tone: "danger" };
  }
  let label = "icons.badges.shortcut";
  if (entry.link?.kind === "desktop") label = "icons.badges.desktopLink";
  else if (entry.link?.kind === "symlink" || entry.kind === "symlink") label = "icons.badges.symlink";
  return { id: "link", text: "↗", label: translate(label), tooltip: entry.link?.targetDisplay, tone: "accent" };
}

/** Shell overlays that repeat a badge above are left out. */
function overlayShown(entry: ListingEntry, kind: string, onlineOnly: boolean): boolean {
  if (kind === "shortcut" && drawnAsLink(entry)) return false;
  if ((kind === "cloud" || kind === "sync") && (entry.kind === "cloud-placeholder" || onlineOnly)) return false;
  return !(kind === "readonly" && entry.readOnly);
}

const overlayGlyph = (kind: string): ItemBadge["glyph"] => {
  if (kind === "shared") return "share";
  return kind === "sync" || kind === "cloud" || kind === "offline" ? "cloud" : "info";
};

export function itemBadges(entry: ListingEntry, facts: BadgeFacts): ItemBadge[] {
  const { translate } = facts;
  const badges: ItemBadge[] = [];
  if (facts.cut) badges.push({ id: "cut", glyph: "cut", label: translate("icons.badges.cut"), tone: "neutral" });
  const link = linkBadge(entry, translate);
  if (link) badges.push(link);
  if (entry.kind === "cloud-placeholder") badges.push({ id: "cloud", glyph: "cloud", label: translate("icons.badges.cloudOnly"), tone: "neutral" });
  const cloud = facts.cloud;
  if (cloud?.onlineOnly) {
    const label = translate("cloud.status.onlineOnly");
    badges.push({ id: "onlineOnly", glyph: "cloud", label, tooltip: cloud.detail || label, tone: "accent" });
  } else if (cloud?.alwaysKeep) {
    const label = translate("cloud.status.alwaysAvailable");
    badges.push({ id: "alwaysKeep", glyph: "cloud", label, tooltip: cloud.detail || label, tone: "success" });
  }
  if (entry.readOnly) badges.push({ id: "readOnly", text: "RO", label: translate("icons.badges.readOnly"), tone: "neutral" });
  facts.overlays
    .filter((overlay) => overlayShown(entry, overlay.kind, cloud?.onlineOnly === true))
    .slice(0, OVERLAY_LIMIT)
    .forEach((overlay, index) => badges.push({ id: `overlay-${index}`, glyph: overlayGlyph(overlay.kind), label: overlay.label, tone: "neutral" }));
  return badges;
}
