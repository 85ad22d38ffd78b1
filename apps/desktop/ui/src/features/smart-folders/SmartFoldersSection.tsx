// The sidebar's Smart Folders: the pinned folders in list order, opened by a click, reordered
// by dragging one onto another, with their context menu; below them "New Smart Folder".

import { useState } from "react";
import { translate } from "../../i18n/translate";
import type { SmartFolder } from "../../ipc/generated/records";
import { useBrowserStore } from "../../stores/browserStore";
import { cn } from "../../ui/cn";
import { Icon } from "../../ui/Icon";
import { ContextMenu } from "../../ui/Menu";
import { searchState, useSearchStore } from "../search";
import { movedOnto, savedInput, fieldsFor } from "./editorFields";
import { openSmartFolder } from "./openFolder";

const t = (key: string) => translate(`smartFolders.${key}`);

function togglePin(folder: SmartFolder): void {
  void searchState.smartFolderActions.save({ ...savedInput(fieldsFor({}, folder), folder.id), pinned: !folder.pinned });
}

function FolderRow({ folder, current, onDropOn }: { folder: SmartFolder; current: boolean; onDropOn: (dragged: string) => void }) {
  const [over, setOver] = useState(false);
  return (
    <ContextMenu.Root>
      <ContextMenu.Trigger asChild>
        <button
          type="button"
          draggable
          data-sidebar-item=""
          data-smart-folder={folder.id}
          title={folder.name}
          aria-current={current ? "page" : undefined}
          className={cn(
            "flex h-(--row-height) w-full min-w-0 items-center gap-2 rounded-md px-2 text-left text-md text-primary hover:bg-hover",
            current && "bg-accent-soft font-medium text-accent hover:bg-accent-soft",
            over && "ring-1 ring-accent",
          )}
          onClick={() => openSmartFolder(folder)}
          onAuxClick={(event) => event.button === 1 && openSmartFolder(folder, true)}
          onDragStart={(event) => event.dataTransfer.setData("application/x-tervane-smart-folder", folder.id)}
          onDragOver={(event) => {
            if (!event.dataTransfer.types.includes("application/x-tervane-smart-folder")) return;
            event.preventDefault();
            setOver(true);
          }}
          onDragLeave={() => setOver(false)}
          onDrop={(event) => {
            setOver(false);
            const dragged = event.dataTransfer.getData("application/x-tervane-smart-folder");
            if (dragged) onDropOn(dragged);
          }}
        >
          <span
            className="flex size-5 shrink-0 items-center justify-center rounded-full bg-accent-soft text-accent"
            style={folder.color ? { backgroundColor: `${folder.color}26`, color: folder.color } : undefined}
          >
            <Icon name="search" className="size-3" />
          </span>
          <span className="min-w-0 flex-1 truncate">{folder.name}</span>
        </button>
      </ContextMenu.Trigger>
      <ContextMenu.Content>
        <ContextMenu.Item icon="folderOpen" label={t("open")} onSelect={() => openSmartFolder(folder)} />
        <ContextMenu.Item icon="plus" label={t("openInNewTab")} onSelect={() => openSmartFolder(folder, true)} />
        <ContextMenu.Item icon="rename" label={t("renameEdit")} onSelect={() => searchState.openSmartFolderEditor({ id: folder.id })} />
        <ContextMenu.Item icon="copy" label={t("duplicate")} onSelect={() => void searchState.smartFolderActions.duplicate(folder.id)} />
        <ContextMenu.Item icon="pin" label={t("pinUnpin")} onSelect={() => togglePin(folder)} />
        <ContextMenu.Separator />
        <ContextMenu.Item icon="trash" label={t("delete")} onSelect={() => void searchState.smartFolderActions.remove(folder.id)} />
      </ContextMenu.Content>
    </ContextMenu.Root>
  );
}

export function SmartFoldersSection() {
  const folders = useSearchStore((state) => state.smartFolders);
  const shown = useBrowserStore((state) => {
    const tab = state.tabs.find((item) => item.id === state.activeTabId);
    return tab?.location.provider === "smart-folder" ? tab.location.path : null;
  });
  const pinned = folders.filter((folder) => folder.pinned);
  const dropOn = (target: string) => (dragged: string) => {
    const ids = folders.map((folder) => folder.id);
    const next = movedOnto(ids, dragged, target);
    if (next !== ids) void searchState.smartFolderActions.reorder(next);
  };
  return (
    <div data-testid="smart-folders-section">
      {pinned.length ? (
        pinned.map((folder) => <FolderRow key={folder.id} folder={folder} current={shown === folder.id} onDropOn={dropOn(folder.id)} />)
      ) : (
        <p className="px-2 py-1 text-sm text-tertiary">{t("pinHint")}</p>
      )}
      <button
        type="button"
        data-sidebar-item=""
        className="flex h-(--row-height) w-full items-center gap-2 rounded-md px-2 text-left text-md text-secondary hover:bg-hover hover:text-primary"
        onClick={() => searchState.openSmartFolderEditor()}
      >
        <Icon name="plus" />
        {t("newFolder")}
      </button>
    </div>
  );
}
