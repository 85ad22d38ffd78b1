// The icon of every item in every view: its thumbnail where it can have one and the settings
// allow it, else the shell's icon of its type, else the glyph of its category; with badges for
// cut, link, cloud, read-only and shell overlay states. Images come from the window's icon cache.

import { useEffect, useSyncExternalStore } from "react";
import { translate } from "../i18n/translate";
import { itemBadges, type ItemBadge } from "../model/itemBadges";
import { CATEGORY_LOOK, itemCategory, pixelFactor, shellIconRequestSize, thumbnailCapable, thumbnailRequestSize } from "../model/itemCategory";
import type { ListingEntry } from "../model/entry";
import { useProvidersStore } from "../providers";
import { useSettingsStore } from "../stores/settingsStore";
import { cn } from "../ui/cn";
import { Spinner } from "../ui/Feedback";
import { Icon, type IconName } from "../ui/Icon";
import { useClipboardStore } from "../features/clipboard";
import { iconKey, thumbnailKey, type IconMap } from "./icons/iconCache";
import { windowIcons } from "./icons/windowIcons";

interface ItemIconProps {
  entry: ListingEntry;
  size?: number;
  previewEnabled?: boolean;
  forceIcon?: boolean;
  showOverlayBadge?: boolean;
}

const onResize = (listener: () => void) => {
  window.addEventListener("resize", listener);
  return () => window.removeEventListener("resize", listener);
};
const usePixelFactor = () => useSyncExternalStore(onResize, () => pixelFactor(window.devicePixelRatio));

type Request<M extends IconMap> = Parameters<typeof windowIcons.request<M>>[2];

/** A cached answer for the key (undefined while unanswered); the key is queued while mounted and unanswered. */
function useCached<M extends IconMap>(name: M, key: string | null, request: () => Request<M>) {
  useEffect(() => {
    if (key === null) return undefined;
    windowIcons.request(name, key, request());
    return () => windowIcons.withdraw(name, key);
    // The request is made of the key's own parts.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [name, key]);
  return useSyncExternalStore(windowIcons.subscribe, () => (key === null ? undefined : windowIcons.get(name, key)));
}

const BADGE_GLYPHS: Record<NonNullable<ItemBadge["glyph"]>, IconName> = { cut: "cut", cloud: "cloud", share: "share", info: "info" };
const BADGE_TONES: Record<ItemBadge["tone"], string> = { accent: "text-accent", danger: "text-danger", neutral: "text-secondary", success: "text-success" };
const NO_OVERLAYS: never[] = [];

function Badges({ badges, size }: { badges: ItemBadge[]; size: number }) {
  // Sixteen pixels each; a small icon gets smaller marks, so that they do not hide it.
  const edge = size >= 32 ? 16 : 10;
  return (
    <span className="pointer-events-none absolute bottom-0 left-0 flex gap-px">
      {badges.map((badge) => (
        <span
          key={badge.id}
          role="img"
          aria-label={badge.label}
          title={badge.tooltip ?? badge.label}
          data-badge={badge.id}
          className={cn("pointer-events-auto flex items-center justify-center rounded-sm bg-surface font-bold shadow-(--shadow-sm)", BADGE_TONES[badge.tone])}
          style={{ width: edge, height: edge, fontSize: edge * 0.6 }}
        >
          {/* Drawn by the style sheet, so that the mark stays out of the item's text. */}
          {badge.glyph ? (
            <Icon name={BADGE_GLYPHS[badge.glyph]} size={edge - 4} />
          ) : (
            <span aria-hidden="true" data-text={badge.text} className="before:content-[attr(data-text)]" />
          )}
        </span>
      ))}
    </span>
  );
}

export function ItemIcon({ entry, size = 16, previewEnabled = true, forceIcon = false, showOverlayBadge }: ItemIconProps) {
  const views = useSettingsStore((state) => state.settings?.views);
  const factor = usePixelFactor();
  const cut = useClipboardStore((state) => state.cutSet.has(entry.id));
  const category = itemCategory(entry);
  const look = CATEGORY_LOOK[category];
  const tinted = category === "folder" && entry.folderColor !== undefined;
  const colour = tinted ? entry.folderColor : look.colour;

  const wantsThumbnail = !forceIcon && previewEnabled && (views?.showIconPreviews ?? true) && !(views?.alwaysShowIcons ?? false) && thumbnailCapable(entry);
  const thumbnailSize = thumbnailRequestSize(size, factor);
  const thumbKey = wantsThumbnail ? thumbnailKey(entry.id, thumbnailSize, entry.modifiedMs, entry.size) : null;
  const thumbnail = useCached("thumbnails", thumbKey, () => ({ requestId: thumbKey ?? "", path: entry.id, size: thumbnailSize }));
  const iconSize = shellIconRequestSize(size, factor);
  // A folder the user gave a colour keeps the tinted glyph: the desktop's icon would hide the colour.
  const shellKey = thumbnail || tinted ? null : iconKey(iconSize, entry.id);
  const shellIcon = useCached("icons", shellKey, () => ({ path: entry.id, size: iconSize }));
  const overlays = useCached("overlays", entry.id, () => entry.id) ?? NO_OVERLAYS;
  const cloud = useProvidersStore((state) => state.cloudStatus[entry.id]);
  const hydrating = useProvidersStore((state) => state.hydratingPaths.includes(entry.id));
  const badges = itemBadges(entry, { cut, overlays, translate, cloud });

  let body;
  if (thumbnail) {
    const corner = showOverlayBadge ?? views?.showThumbnailOverlay ?? true;
    body = (
      <>
        <img src={thumbnail} alt="" draggable={false} className="size-full rounded-sm object-contain" />
        {corner && (
          <span
            className="absolute right-0 bottom-0 flex size-4 items-center justify-center rounded-sm bg-surface shadow-(--shadow-sm)"
            style={{ color: colour }}
          >
            <Icon name={look.glyph} size={10} />
          </span>
        )}
      </>
    );
  } else if (thumbKey !== null && thumbnail === undefined) {
    body = (
      <span className="skeleton flex size-full items-center justify-center rounded-sm" data-icon="pending" style={{ color: colour }}>
        <Icon name={look.glyph} size={Math.min(size, 32)} />
      </span>
    );
  } else if (shellIcon) {
    body = <img src={shellIcon} alt="" draggable={false} className="size-full object-contain" />;
  } else {
    body = <Icon name={look.glyph} size={Math.min(64, Math.max(14, size))} style={{ color: colour }} />;
  }
  return (
    <span
      className="relative inline-flex shrink-0 items-center justify-center"
      style={{ width: size, height: size }}
      data-icon={thumbnail ? "thumbnail" : shellIcon ? "shell" : "glyph"}
      data-category={category}
    >
      {body}
      {badges.length > 0 && <Badges badges={badges} size={size} />}
      {hydrating && (
        <span
          role="status"
          aria-label={translate("cloud.hydrating", { name: entry.name })}
          className="absolute inset-0 flex items-center justify-center rounded-sm bg-surface/70"
        >
          <Spinner label={translate("cloud.hydratingShort")} />
        </span>
      )}
    </span>
  );
}
