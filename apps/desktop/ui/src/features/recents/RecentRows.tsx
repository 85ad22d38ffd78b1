// The rows of recent items, shared by the Recents page and the Home page's Recent card: name,
// path and when it was used; a missing item cannot be opened or shown in its folder.

import { useState } from "react";
import { formatRelativeTime } from "../../i18n/format";
import { translate } from "../../i18n/translate";
import type { RecentItem } from "../../ipc/types";
import type { ListingEntry } from "../../model/entry";
import { localLocation } from "../../model/locations";
import { useBrowserStore } from "../../stores/browserStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { useUiStore } from "../../stores/uiStore";
import { Button, type ControlSize } from "../../ui/Button";
import { Callout } from "../../ui/Callout";
import { cn } from "../../ui/cn";
import { Icon } from "../../ui/Icon";
import { IconButton } from "../../ui/IconButton";
import { ConfirmDialog } from "../operations";
import { previews } from "../preview";
import { PlaceMenu } from "./PlaceMenu";
import { clearRecents, openPlaceItem, removeRecent } from "./placeActions";

/** The recent files and the recent folders, each in list order. */
export function splitRecents(recents: readonly RecentItem[]) {
  return { files: recents.filter((item) => item.kind !== "folder"), folders: recents.filter((item) => item.kind === "folder") };
}

/** A recent file as Quick Look takes it; a missing one is left out of its list. */
const quickLookEntry = (item: RecentItem): ListingEntry => ({
  id: item.path,
  location: localLocation(item.path),
  name: item.name,
  kind: "file",
  hidden: false,
  readOnly: false,
  isSystem: false,
  isSymlink: false,
  missing: item.exists === false,
});

function RecentRow({ item, files }: { item: RecentItem; files: readonly RecentItem[] }) {
  const missing = item.exists === false;
  const file = item.kind !== "folder";
  return (
    <li className="group flex items-center gap-1 rounded-md pr-1 hover:bg-hover" data-testid="recent-row" data-path={item.path}>
      <PlaceMenu place={item} disabled={missing} removable>
        <button
          type="button"
          disabled={missing}
          title={item.path}
          onClick={() => void openPlaceItem(item)}
          className="flex min-w-0 flex-1 items-center gap-2.5 rounded-md px-2 py-1.5 text-left outline-none focus-visible:ring-2 focus-visible:ring-accent disabled:cursor-default"
        >
          <Icon name={file ? "file" : "folder"} className={cn("shrink-0", file ? "text-tertiary" : "text-accent", missing && "opacity-50")} />
          <span className="flex min-w-0 flex-1 flex-col">
            <span className={cn("truncate text-md", missing ? "text-tertiary" : "text-primary")}>{item.name}</span>
            <span className="truncate text-sm text-tertiary">
              {item.path}
              {missing && ` — ${translate("recentsHub.missing")}`}
            </span>
          </span>
          <span className="shrink-0 pl-2 text-sm text-tertiary tabular-nums">{formatRelativeTime(item.accessedAtMs)}</span>
        </button>
      </PlaceMenu>
      {/* Folders keep the button's place, so that the times of all rows line up. */}
      {!file && <span className="w-[calc(var(--control-height-sm)*2_+_0.25rem)] shrink-0" aria-hidden="true" />}
      {file && (
        <IconButton
          icon="eye"
          size="sm"
          label={translate("recentsHub.quickLook", { name: item.name })}
          disabled={missing}
          onClick={() => previews.getState().openQuickLookVirtual(files.map(quickLookEntry), item.path)}
        />
      )}
      {file && (
        <IconButton
          icon="folderOpen"
          size="sm"
          label={translate("recentsHub.showInFolder")}
          disabled={missing}
          onClick={() => void useBrowserStore.getState().revealInFolder(item.path)}
        />
      )}
      <IconButton icon="close" size="sm" label={translate("recentsHub.remove", { name: item.name })} onClick={() => void removeRecent(item.path)} />
    </li>
  );
}

export function RecentList({ items, label }: { items: readonly RecentItem[]; label: string }) {
  // Quick Look steps through the recent files of this list.
  const files = items.filter((item) => item.kind !== "folder");
  return (
    <ul aria-label={label} className="flex flex-col gap-px">
      {items.map((item) => (
        <RecentRow key={item.path} item={item} files={files} />
      ))}
    </ul>
  );
}

/** "Clear all" (or the label given, at the size given) and the confirmation panel it opens first. */
export function ClearRecentsButton({ label, size = "sm" }: { label?: string; size?: ControlSize }) {
  const [asking, setAsking] = useState(false);
  return (
    <>
      <Button size={size} onClick={() => setAsking(true)}>
        {label ?? translate("recentsHub.clearAll")}
      </Button>
      {asking && (
        <ConfirmDialog
          title={translate("recentsHub.clearTitle")}
          body={translate("recentsHub.clearBody")}
          confirmLabel={translate("recentsHub.clearConfirm")}
          onConfirm={() => {
            setAsking(false);
            void clearRecents();
          }}
          onCancel={() => setAsking(false)}
          testId="clear-recents-confirm"
        />
      )}
    </>
  );
}

/** Shown while recent tracking is off in the settings. */
export function TrackingOffNotice() {
  const off = useSettingsStore((state) => state.settings?.recents?.trackRecentFiles === false);
  if (!off) return null;
  return (
    <Callout
      tone="warning"
      actions={
        <Button size="sm" onClick={() => useUiStore.getState().openSettings("search")}>
          {translate("recentsHub.trackingSettings")}
        </Button>
      }
    >
      {translate("recentsHub.trackingOff")}
    </Callout>
  );
}
