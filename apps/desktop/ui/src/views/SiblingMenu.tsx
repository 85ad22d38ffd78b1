// The chevron after a breadcrumb or on a column header: a menu of the folders beside that segment, or of the drive
// roots for a root, loaded each time it opens.

import { useState } from "react";
import { pathsEqual } from "../model/paths";
import { api } from "../ipc/api";
import type { ChildFolder } from "../ipc/types";
import { translate } from "../i18n/translate";
import { useBrowserStore } from "../stores/browserStore";
import { useSettingsStore } from "../stores/settingsStore";
import { cn } from "../ui/cn";
import { SpinnerRing } from "../ui/Feedback";
import { Icon } from "../ui/Icon";
import { DropdownMenu } from "../ui/Menu";
import { Tooltip } from "../ui/Tooltip";
import type { PathSegment } from "../model/pathSegments";
import { openFolder } from "./navigation";

export function SiblingMenu({ segment, current, small }: { segment: Pick<PathSegment, "label" | "parentPath">; current: string; small?: boolean }) {
  const [folders, setFolders] = useState<ChildFolder[] | null>(null);
  const platform = useBrowserStore((state) => state.platform);
  const label = translate("browser.showSiblings", { name: segment.label });

  const load = async () => {
    setFolders(null);
    if (segment.parentPath === null) {
      setFolders(useBrowserStore.getState().roots.map((root) => ({ name: root.label, path: root.path })));
      return;
    }
    const showHidden = useSettingsStore.getState().settings?.views?.showHidden ?? false;
    setFolders(await api.list_child_folders({ path: segment.parentPath, showHidden }).catch(() => []));
  };

  return (
    <DropdownMenu.Root onOpenChange={(open) => open && void load()}>
      <Tooltip text={label}>
        <DropdownMenu.Trigger asChild>
          <button
            type="button"
            aria-label={label}
            className={cn(
              "inline-flex shrink-0 items-center justify-center rounded-sm text-tertiary hover:bg-hover hover:text-primary data-[state=open]:bg-active",
              small ? "h-5 w-3.5" : "h-6 w-4",
            )}
          >
            <Icon name="chevronRight" size={small ? 10 : 12} />
          </button>
        </DropdownMenu.Trigger>
      </Tooltip>
      <DropdownMenu.Content className="max-h-[min(320px,var(--radix-popper-available-height))] min-w-[220px]">
        <DropdownMenu.Label>{translate(segment.parentPath === null ? "browser.locations" : "browser.siblingFolders")}</DropdownMenu.Label>
        {folders === null ? (
          <div className="flex items-center gap-2 px-2 py-1.5 text-md text-secondary">
            <SpinnerRing className="text-accent" />
            {translate("common.loading")}
          </div>
        ) : folders.length === 0 ? (
          <div className="px-2 py-1.5 text-md text-tertiary">{translate("browser.noSubfolders")}</div>
        ) : (
          folders.map((folder) => (
            <DropdownMenu.Item
              key={folder.path}
              icon={pathsEqual(folder.path, current, platform) ? "check" : "folder"}
              label={folder.name}
              onSelect={() => openFolder(folder.path)}
            />
          ))
        )}
      </DropdownMenu.Content>
    </DropdownMenu.Root>
  );
}
