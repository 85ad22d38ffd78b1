// One cloud sync folder on the Computer page: its glyph, label and path, Open, and a button
// that hides it from the sidebar and the hubs.

import type { CloudRoot } from "../../ipc/generated/records";
import { translate } from "../../i18n/translate";
import { useProvidersStore } from "../../providers";
import { Button } from "../../ui/Button";
import { Icon } from "../../ui/Icon";
import { IconButton } from "../../ui/IconButton";
import { ContextMenu } from "../../ui/Menu";
import { CloudProviderIcon, providerColour } from "./CloudParts";
import { openCloudSettings, openRoot, openRootInNewTab } from "./cloudPlaces";

export function CloudRootCard({ root }: { root: CloudRoot }) {
  const hide = () => void useProvidersStore.getState().hideCloudRoot(root.id, true);
  const missing = !root.exists;
  return (
    <ContextMenu.Root>
      <ContextMenu.Trigger asChild>
        <div
          role="group"
          aria-label={root.label}
          data-testid="cloud-root-card"
          className="flex items-center gap-3 rounded-lg border border-border-subtle bg-elevated p-3"
        >
          <span
            className="flex size-9 shrink-0 items-center justify-center rounded-md"
            style={{ backgroundColor: `color-mix(in srgb, ${providerColour(root.provider, root.icon)} 14%, transparent)` }}
          >
            <CloudProviderIcon provider={root.provider} icon={root.icon} size={18} />
          </span>
          <div className="flex min-w-0 flex-1 flex-col">
            <span className="truncate font-medium text-primary">{root.label}</span>
            <span className="truncate text-sm text-tertiary" title={root.path}>
              {root.path}
            </span>
            {missing && (
              <span className="flex items-center gap-1 text-sm text-warning">
                <Icon name="warning" size={12} />
                {translate("cloud.missingFolder")}
              </span>
            )}
          </div>
          <Button size="sm" disabled={missing} onClick={() => openRoot(root.path)}>
            {translate("browser.menu.open")}
          </Button>
          <IconButton size="sm" icon="eyeOff" label={translate("cloud.hideRoot", { label: root.label })} tooltip={translate("cloud.hide")} onClick={hide} />
        </div>
      </ContextMenu.Trigger>
      <ContextMenu.Content>
        <ContextMenu.Item icon="folderOpen" label={translate("browser.menu.open")} disabled={missing} onSelect={() => openRoot(root.path)} />
        <ContextMenu.Item icon="plus" label={translate("browser.menu.openInNewTab")} disabled={missing} onSelect={() => openRootInNewTab(root.path)} />
        <ContextMenu.Item icon="eyeOff" label={translate("cloud.hide")} onSelect={hide} />
        <ContextMenu.Item icon="settings" label={translate("cloud.settings")} onSelect={openCloudSettings} />
      </ContextMenu.Content>
    </ContextMenu.Root>
  );
}
