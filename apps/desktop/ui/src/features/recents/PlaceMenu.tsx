// The context menu of a place on the Home and Recents pages: the entries each card or row offers,
// in one order.

import type { ReactElement } from "react";
import { translate } from "../../i18n/translate";
import { useBrowserStore } from "../../stores/browserStore";
import { ContextMenu } from "../../ui/Menu";
import { isPinned, openInNewTab, openInNewWindow, openPlaceItem, pinToStart, removeRecent, type Place } from "./placeActions";

interface PlaceMenuProps {
  place: Place;
  /** Whether "Open" is offered (the standard folder tiles open on a click only). */
  open?: boolean;
  /** Whether the place can be opened at all (a missing recent item cannot). */
  disabled?: boolean;
  /** Offers "Remove {name} from recents". */
  removable?: boolean;
  /** Puts "Pin to Start" before the pinning entry, as a favorite's card has it. */
  startFirst?: boolean;
  children: ReactElement;
}

export function PlaceMenu({ place, open = true, disabled = false, removable = false, startFirst = false, children }: PlaceMenuProps) {
  const platform = useBrowserStore((state) => state.platform);
  const pinned = useBrowserStore((state) => isPinned(state.favorites, place.path, state.platform));
  const startItem = platform === "windows" && (
    <ContextMenu.Item icon="pin" label={translate("recentsHub.pinToStart")} onSelect={() => void pinToStart(place.path)} />
  );
  return (
    <ContextMenu.Root>
      <ContextMenu.Trigger asChild>{children}</ContextMenu.Trigger>
      <ContextMenu.Content>
        {open && <ContextMenu.Item icon="folderOpen" label={translate("browser.menu.open")} disabled={disabled} onSelect={() => void openPlaceItem(place)} />}
        <ContextMenu.Item icon="plus" label={translate("browser.menu.openInNewTab")} disabled={disabled} onSelect={() => openInNewTab(place)} />
        <ContextMenu.Item
          icon="externalLink"
          label={translate("browser.menu.openInNewWindow")}
          disabled={disabled}
          onSelect={() => void openInNewWindow(place)}
        />
        <ContextMenu.Separator />
        {startFirst && startItem}
        <ContextMenu.Item
          icon="pin"
          label={translate(pinned ? "browser.menu.unpinFavorite" : "browser.menu.pinFavorite")}
          onSelect={() => void useBrowserStore.getState().toggleFavorite(place)}
        />
        {!startFirst && startItem}
        {removable && (
          <>
            <ContextMenu.Separator />
            <ContextMenu.Item icon="close" label={translate("recentsHub.remove", { name: place.name })} onSelect={() => void removeRecent(place.path)} />
          </>
        )}
      </ContextMenu.Content>
    </ContextMenu.Root>
  );
}
