// The View menu, the view switcher and the Sort menu: all act on the active tab's view
// preferences; the View menu also carries the window's view switches.

import { SORT_KEYS } from "../../model/sortEntries";
import type { BrowserTab } from "../../model/tab";
import { GROUP_KEYS, VIEW_CAPABILITIES, VIEW_MODES, type ViewMode } from "../../model/viewPrefs";
import { translate } from "../../i18n/translate";
import { useBrowserStore } from "../../stores/browserStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { useUiStore } from "../../stores/uiStore";
import { IconButton } from "../../ui/IconButton";
import type { IconName } from "../../ui/Icon";
import { DropdownMenu } from "../../ui/Menu";
import { viewLabel } from "../../features/settings";
import { barEntry, useBarFacts } from "./barAvailability";
import { MenuButton } from "./BarButtons";

const VIEW_ICONS: Record<ViewMode, IconName> = {
  icons: "grid",
  tiles: "grid",
  content: "list",
  list: "list",
  details: "list",
  columns: "columns",
  rows: "list",
  gallery: "image",
};

function ViewBlock({ tab }: { tab: BrowserTab | undefined }) {
  const store = useBrowserStore.getState;
  const openViewOptions = useUiStore((state) => state.openViewOptions);
  const disabled = !tab;
  return (
    <>
      <DropdownMenu.Label>{translate("browser.viewMenu.switchView")}</DropdownMenu.Label>
      {VIEW_MODES.map((mode) => (
        <DropdownMenu.CheckItem
          key={mode}
          label={viewLabel(mode)}
          checked={tab?.viewMode === mode}
          disabled={disabled}
          onCheckedChange={() => tab && store().setViewMode(tab.id, mode)}
        />
      ))}
      <DropdownMenu.Separator />
      <DropdownMenu.Sub>
        <DropdownMenu.SubTrigger label={translate("browser.group.label")} disabled={disabled} />
        <DropdownMenu.SubContent>
          {GROUP_KEYS.map((key) => (
            <DropdownMenu.CheckItem
              key={key}
              label={translate(`browser.group.${key}`)}
              checked={tab?.groupBy === key}
              onCheckedChange={() => tab && store().setGroupBy(tab.id, key)}
            />
          ))}
        </DropdownMenu.SubContent>
      </DropdownMenu.Sub>
      <DropdownMenu.CheckItem
        label={translate("browser.viewMenu.stacks")}
        checked={tab?.stacks ?? false}
        disabled={!tab || !VIEW_CAPABILITIES[tab.viewMode].stacks}
        onCheckedChange={(checked) => tab && store().updateViewPrefs(tab.id, { stacks: checked })}
      />
      <DropdownMenu.Separator />
      <DropdownMenu.Item
        icon="plus"
        label={translate("browser.viewMenu.zoomIn")}
        shortcut="Ctrl+="
        disabled={disabled}
        onSelect={() => tab && store().zoomView(tab.id, "in")}
      />
      <DropdownMenu.Item
        icon="minus"
        label={translate("browser.viewMenu.zoomOut")}
        shortcut="Ctrl+-"
        disabled={disabled}
        onSelect={() => tab && store().zoomView(tab.id, "out")}
      />
      <DropdownMenu.Item
        label={translate("browser.viewMenu.zoomReset")}
        shortcut="Ctrl+0"
        disabled={disabled}
        onSelect={() => tab && store().zoomView(tab.id, "reset")}
      />
      <DropdownMenu.Separator />
      <DropdownMenu.Item icon="settings" label={translate("browser.viewMenu.viewOptions")} onSelect={openViewOptions} />
    </>
  );
}

function SettingSwitch({ label, checked, onChange }: { label: string; checked: boolean; onChange: (checked: boolean) => void }) {
  return <DropdownMenu.CheckItem label={label} checked={checked} onCheckedChange={onChange} />;
}

function ViewMenuContent({ tab }: { tab: BrowserTab | undefined }) {
  const settings = useSettingsStore((state) => state.settings);
  const mutate = useSettingsStore((state) => state.mutate);
  const beginAddressEdit = useUiStore((state) => state.beginAddressEdit);
  const store = useBrowserStore.getState;
  const facts = useBarFacts(tab);
  const refresh = barEntry(facts, "refresh");
  const editPath = barEntry(facts, "editPath", "editPath");
  return (
    <DropdownMenu.Content className="min-w-[250px]">
      <ViewBlock tab={tab} />
      <DropdownMenu.Separator />
      <SettingSwitch
        label={translate("settings.views.showPathBar")}
        checked={settings?.sidebar?.pathBarEnabled ?? false}
        onChange={(on) => void mutate((draft) => void (draft.sidebar.pathBarEnabled = on))}
      />
      <SettingSwitch
        label={translate("settings.views.navigationTree")}
        checked={settings?.sidebar?.navigationTree ?? false}
        onChange={(on) => void mutate((draft) => void (draft.sidebar.navigationTree = on))}
      />
      <SettingSwitch
        label={translate("settings.views.showHidden")}
        checked={settings?.views?.showHidden ?? false}
        onChange={(on) =>
          void mutate((draft) => {
            draft.views.showHidden = on;
            // Protected system files are a kind of hidden item: they never show while hidden ones do not.
            if (!on) draft.views.showProtectedOsFiles = false;
          })
        }
      />
      <SettingSwitch
        label={translate("settings.views.showExtensions")}
        checked={settings?.views?.showExtensions ?? true}
        onChange={(on) => void mutate((draft) => void (draft.views.showExtensions = on))}
      />
      <DropdownMenu.Separator />
      <DropdownMenu.Item
        icon="refresh"
        label={translate("browser.menu.refresh")}
        shortcut="F5"
        disabled={!refresh.enabled}
        onSelect={() => tab && void store().refresh(tab.id)}
      />
      <DropdownMenu.Item
        icon="rename"
        label={translate("browser.editPath")}
        shortcut={editPath.shortcut}
        disabled={!editPath.enabled}
        onSelect={beginAddressEdit}
      />
    </DropdownMenu.Content>
  );
}

export function ViewMenu({ tab, showText }: { tab: BrowserTab | undefined; showText: boolean }) {
  return (
    <DropdownMenu.Root>
      <DropdownMenu.Trigger asChild>
        <MenuButton icon="eye" label={translate("shell.viewMenu")} showText={showText} />
      </DropdownMenu.Trigger>
      <ViewMenuContent tab={tab} />
    </DropdownMenu.Root>
  );
}

export function ViewSwitcher({ tab }: { tab: BrowserTab | undefined }) {
  const label = translate("browser.viewMenu.label");
  const mode = tab?.viewMode ?? "details";
  return (
    <DropdownMenu.Root>
      <DropdownMenu.Trigger asChild>
        <IconButton icon={VIEW_ICONS[mode]} label={label} tooltip={`${label}: ${viewLabel(mode)}`} />
      </DropdownMenu.Trigger>
      <DropdownMenu.Content className="min-w-[220px]">
        <ViewBlock tab={tab} />
      </DropdownMenu.Content>
    </DropdownMenu.Root>
  );
}

const sortArrow = (tab: BrowserTab) => (tab.sortDir === "asc" ? "↑" : "↓");

export function SortMenu({ tab, showText }: { tab: BrowserTab | undefined; showText: boolean }) {
  const setSort = useBrowserStore((state) => state.setSort);
  const base = translate("shell.sortBy");
  const heading = tab
    ? `${translate("browser.sort.label")}: ${translate(`browser.sort.${tab.sortKey}`)} (${tab.sortDir === "asc" ? "A→Z" : "Z→A"})`
    : `${translate("browser.sort.label")}: —`;
  return (
    <DropdownMenu.Root>
      <DropdownMenu.Trigger asChild>
        <MenuButton icon="sort" label={base} text={tab ? `${base} ${sortArrow(tab)}` : base} showText={showText} />
      </DropdownMenu.Trigger>
      <DropdownMenu.Content className="min-w-[220px]">
        <DropdownMenu.Label>{heading}</DropdownMenu.Label>
        {SORT_KEYS.map((key) => (
          <DropdownMenu.CheckItem
            key={key}
            label={translate(`browser.sort.${key}`)}
            checked={tab?.sortKey === key}
            disabled={!tab}
            onCheckedChange={() => tab && setSort(tab.id, key)}
          />
        ))}
      </DropdownMenu.Content>
    </DropdownMenu.Root>
  );
}
