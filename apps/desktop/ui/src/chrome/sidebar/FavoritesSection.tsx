// The pinned folders and files: folders open in the tab, files in their program; rows can be
// dragged onto each other to reorder them.

import { useState } from "react";
import { localLocation } from "../../model/locations";
import { pathsEqual } from "../../model/paths";
import type { FavoriteItem } from "../../ipc/types";
import { translate } from "../../i18n/translate";
import { useBrowserStore } from "../../stores/browserStore";
import { ContextMenu } from "../../ui/Menu";
import { useActiveTab } from "../../views/navigation";
import { openPlaceItem } from "../../features/recents";
import { sidebarFolderMarks } from "../../features/dnd";
import { SidebarItem } from "../../features/sidebar";

const ROW_DRAG_TYPE = "application/x-tervane-favorite";

/** The list with the dragged row moved to the place of the row it was dropped on. */
function movedFavorites(items: readonly FavoriteItem[], from: number, to: number): FavoriteItem[] {
  const next = [...items];
  const [moved] = next.splice(from, 1);
  next.splice(to, 0, moved);
  return next;
}

export function FavoritesSection() {
  const favorites = useBrowserStore((state) => state.favorites);
  const platform = useBrowserStore((state) => state.platform);
  const tab = useActiveTab();
  const [dragged, setDragged] = useState<number | null>(null);
  const store = useBrowserStore.getState;
  if (!favorites.length) return <p className="px-2 py-1 text-sm text-tertiary">{translate("sidebar.favoritesEmpty")}</p>;
  return (
    <ul aria-label={translate("sidebar.favorites")} className="flex flex-col gap-px">
      {favorites.map((item, index) => {
        const folder = item.kind === "folder";
        const current = folder && tab?.location.provider === "local" && pathsEqual(tab.location.path, item.path, platform);
        return (
          <li
            key={item.id}
            draggable
            onDragStart={(event) => {
              event.dataTransfer.setData(ROW_DRAG_TYPE, String(index));
              setDragged(index);
            }}
            onDragEnd={() => setDragged(null)}
            onDragOver={(event) => dragged !== null && event.preventDefault()}
            onDrop={(event) => {
              event.preventDefault();
              if (dragged !== null && dragged !== index) void store().reorderFavorites(movedFavorites(favorites, dragged, index));
              setDragged(null);
            }}
          >
            <ContextMenu.Root>
              <ContextMenu.Trigger asChild>
                <SidebarItem
                  icon={folder ? "folder" : "file"}
                  label={item.name}
                  title={item.path}
                  {...(folder ? sidebarFolderMarks(item.path, item.name) : {})}
                  current={current}
                  onClick={() => void openPlaceItem(item)}
                  onAuxClick={(event) => {
                    if (event.button === 1 && folder) store().createTab(localLocation(item.path));
                  }}
                />
              </ContextMenu.Trigger>
              <ContextMenu.Content>
                <ContextMenu.Item icon="folderOpen" label={translate("browser.menu.open")} onSelect={() => void openPlaceItem(item)} />
                {folder && (
                  <>
                    <ContextMenu.Item icon="plus" label={translate("browser.menu.openInNewTab")} onSelect={() => store().createTab(localLocation(item.path))} />
                    <ContextMenu.Item
                      icon="externalLink"
                      label={translate("browser.menu.openInNewWindow")}
                      onSelect={() => void store().openLocationInNewWindow(localLocation(item.path))}
                    />
                  </>
                )}
                <ContextMenu.Item icon="folderOpen" label={translate("browser.menu.reveal")} onSelect={() => void store().revealInFolder(item.path)} />
                <ContextMenu.Item
                  icon="copy"
                  label={translate("browser.menu.copyPath")}
                  onSelect={() => void navigator.clipboard?.writeText(item.path).catch(() => undefined)}
                />
                <ContextMenu.Separator />
                <ContextMenu.Item icon="pin" label={translate("sidebar.unpin")} onSelect={() => void store().toggleFavorite(item)} />
              </ContextMenu.Content>
            </ContextMenu.Root>
          </li>
        );
      })}
    </ul>
  );
}
