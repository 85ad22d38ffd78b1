// One drive on the Computer page: its name, mount and tags, its capacity, the properties
// button and the menu with the terminal and editor submenus and its one safe action.

import type { DriveInfo } from "../../ipc/generated/records";
import { formatBytes } from "../../i18n/format";
import { translate } from "../../i18n/translate";
import { localLocation } from "../../model/locations";
import { useProvidersStore } from "../../providers";
import { useBrowserStore } from "../../stores/browserStore";
import { useUiStore } from "../../stores/uiStore";
import { cn } from "../../ui/cn";
import { Icon } from "../../ui/Icon";
import { IconButton } from "../../ui/IconButton";
import { ContextMenu } from "../../ui/Menu";
import { openFolder } from "../../views/navigation";
import { OpenInSubmenus } from "../open-in";
import { actionEntry, canOpen, capacityOf, isMounted, kindTextKey, mediaTextKey } from "./driveTexts";

export function CapacityBar({ drive, tall }: { drive: DriveInfo; tall?: boolean }) {
  const { total, free, used, percent } = capacityOf(drive);
  const sizes = { used: formatBytes(used), total: formatBytes(total), free: formatBytes(free) };
  return (
    <div
      role="progressbar"
      aria-valuemin={0}
      aria-valuemax={100}
      aria-valuenow={percent}
      aria-label={translate("driveProps.capacityLabel", { name: drive.label, ...sizes })}
      aria-valuetext={translate("driveProps.usedOfTotal", sizes)}
      className={cn("w-full overflow-hidden rounded-full bg-subtle", tall ? "h-2" : "h-1")}
    >
      <div className={cn("h-full rounded-full", percent >= 90 ? "bg-danger" : "bg-accent")} style={{ width: `${percent}%` }} />
    </div>
  );
}

export const driveIcon = (drive: DriveInfo) => (drive.network ? "network" : "drive");

function Tag({ children }: { children: string }) {
  return <span className="rounded-sm bg-subtle px-1.5 text-xs leading-4 text-secondary">{children}</span>;
}

export function DriveCard({ drive }: { drive: DriveInfo }) {
  const openable = canOpen(drive);
  const entry = actionEntry(drive);
  const capacity = capacityOf(drive);
  const openProperties = () => useUiStore.getState().openDriveProperties(drive.id);
  const line =
    capacity.total > 0
      ? translate("driveProps.freeOfTotal", { free: formatBytes(capacity.free), total: formatBytes(capacity.total) })
      : drive.detail || translate(kindTextKey(drive));
  return (
    <ContextMenu.Root>
      <ContextMenu.Trigger asChild>
        <div role="group" aria-label={drive.label} data-testid="drive-card" className="relative rounded-lg border border-border-subtle bg-elevated">
          <button
            type="button"
            data-grid-card=""
            disabled={!openable}
            title={drive.detail || drive.mountPoint}
            onClick={() => openFolder(drive.mountPoint)}
            className="flex w-full flex-col gap-2 rounded-lg p-3 text-left hover:bg-hover disabled:cursor-default disabled:hover:bg-transparent"
          >
            <span className="flex min-w-0 items-center gap-2.5 pr-7">
              <Icon name={driveIcon(drive)} size={22} className="text-(--icon-drive)" />
              <span className="flex min-w-0 flex-col">
                <span className="truncate font-medium text-primary">{drive.label}</span>
                <span className="truncate text-sm text-tertiary">{drive.mountPoint || drive.mountLabel}</span>
              </span>
            </span>
            <span className="flex flex-wrap gap-1">
              <Tag>{translate(mediaTextKey(drive))}</Tag>
              {drive.fsType && <Tag>{drive.fsType}</Tag>}
              {drive.network && <Tag>{translate("driveProps.networkDrive")}</Tag>}
              {!isMounted(drive) && <Tag>{translate("driveProps.notMounted")}</Tag>}
            </span>
            {capacity.total > 0 ? <CapacityBar drive={drive} /> : null}
            <span className="text-sm text-secondary">{line}</span>
          </button>
          <IconButton
            size="sm"
            icon="info"
            className="absolute top-2 right-2"
            label={translate("driveProps.propertiesFor", { label: drive.label })}
            tooltip={translate("driveProps.properties")}
            onClick={openProperties}
          />
        </div>
      </ContextMenu.Trigger>
      <ContextMenu.Content>
        <ContextMenu.Item icon="folderOpen" label={translate("driveProps.open")} disabled={!openable} onSelect={() => openFolder(drive.mountPoint)} />
        <ContextMenu.Item
          icon="plus"
          label={translate("driveProps.openInNewTab")}
          disabled={!openable}
          onSelect={() => void useBrowserStore.getState().createTab(localLocation(drive.mountPoint), { activate: true })}
        />
        <OpenInSubmenus terminalPath={openable ? drive.mountPoint : null} editorPaths={openable ? [drive.mountPoint] : []} disabled={!openable} />
        <ContextMenu.Item icon="info" label={translate("driveProps.properties")} onSelect={openProperties} />
        <ContextMenu.Separator />
        <ContextMenu.Item
          label={translate(entry.labelKey)}
          disabled={!entry.enabled}
          onSelect={() => void useProvidersStore.getState().driveAction(drive, entry.action)}
        />
        <ContextMenu.Item icon="refresh" label={translate("driveProps.refresh")} onSelect={() => void useProvidersStore.getState().refreshDrives()} />
      </ContextMenu.Content>
    </ContextMenu.Root>
  );
}
