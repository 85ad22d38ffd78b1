// The View Options dialog: the active tab's view preferences, the defaults and global
// visibility switches, view presets and the resets. Every control applies at once.

import type { ReactNode } from "react";
import { applyViewDefaults, applyViewToAllFolders } from "../actions/viewDefaults";
import { formatNumber } from "../i18n/format";
import { translate } from "../i18n/translate";
import { SORT_KEYS } from "../model/sortEntries";
import type { BrowserTab } from "../model/tab";
import { GRID_SPACINGS, GROUP_KEYS, ICON_SIZES, LABEL_POSITIONS, TEXT_SIZES, VIEW_CAPABILITIES, VIEW_MODES, type ViewPrefs } from "../model/viewPrefs";
import { presetPatch } from "../model/viewPresets";
import { viewOptions } from "../features/settings";
import { useBrowserStore } from "../stores/browserStore";
import { useSettingsStore } from "../stores/settingsStore";
import { useUiStore } from "../stores/uiStore";
import { Button } from "../ui/Button";
import { Dialog } from "../ui/Dialog";
import { IconButton } from "../ui/IconButton";
import { Select } from "../ui/Select";
import { Switch } from "../ui/Switch";
import { Tooltip } from "../ui/Tooltip";

const options = <T extends string>(values: readonly T[], label: (value: T) => string) => values.map((value) => ({ value, label: label(value) }));

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section aria-label={title} className="flex min-w-0 flex-col gap-3">
      <h3 className="text-xs font-semibold tracking-wide text-tertiary uppercase">{title}</h3>
      {children}
    </section>
  );
}

function Slider(props: { label: string; value: number; min: number; max: number; step: number; onChange: (value: number) => void }) {
  return (
    <input
      type="range"
      aria-label={props.label}
      min={props.min}
      max={props.max}
      step={props.step}
      value={props.value}
      onChange={(event) => props.onChange(Number(event.target.value))}
      className="min-w-0 flex-1 accent-(--accent)"
    />
  );
}

function ZoomRow({ tab, update }: { tab: BrowserTab; update: (patch: Partial<ViewPrefs>) => void }) {
  const zoom = (direction: "in" | "out") => useBrowserStore.getState().zoomView(tab.id, direction);
  const gallery = tab.viewMode === "gallery";
  const label = translate("browser.viewOptions.zoom");
  return (
    <div className="flex flex-col gap-1">
      <span className="text-xs font-medium text-secondary">{label}</span>
      <div className="flex items-center gap-2">
        <IconButton icon="minus" size="sm" label={translate("browser.viewMenu.zoomOut")} onClick={() => zoom("out")} />
        {gallery ? (
          <Slider
            label={label}
            min={50}
            max={400}
            step={10}
            value={Math.round(tab.galleryZoom * 100)}
            onChange={(value) => update({ galleryZoom: value / 100 })}
          />
        ) : (
          <Slider
            label={label}
            min={0}
            max={ICON_SIZES.length - 1}
            step={1}
            value={ICON_SIZES.indexOf(tab.iconSize)}
            onChange={(value) => update({ iconSize: ICON_SIZES[value] })}
          />
        )}
        <IconButton icon="plus" size="sm" label={translate("browser.viewMenu.zoomIn")} onClick={() => zoom("in")} />
        <span className="w-28 shrink-0 text-right text-xs text-secondary tabular-nums">
          {gallery ? `${formatNumber(Math.round(tab.galleryZoom * 100))}%` : translate(`browser.iconSize.${tab.iconSize}`)}
        </span>
      </div>
    </div>
  );
}

function ViewOptionsBody({ tab }: { tab: BrowserTab }) {
  const views = useSettingsStore((state) => state.settings?.views);
  const mutate = useSettingsStore((state) => state.mutate);
  const update = (patch: Partial<ViewPrefs>) => useBrowserStore.getState().updateViewPrefs(tab.id, patch);
  const capabilities = VIEW_CAPABILITIES[tab.viewMode];
  return (
    <div className="grid grid-cols-1 gap-6 pt-1 sm:grid-cols-2">
      <Section title={translate("browser.viewOptions.thisFolder")}>
        <Select
          label={translate("browser.viewOptions.view")}
          value={tab.viewMode}
          options={viewOptions(VIEW_MODES)}
          onValueChange={(value) => update({ viewMode: value as ViewPrefs["viewMode"] })}
        />
        <Select
          label={translate("browser.viewOptions.iconSize")}
          value={tab.iconSize}
          options={options(ICON_SIZES, (value) => translate(`browser.iconSize.${value}`))}
          onValueChange={(value) => update({ iconSize: value as ViewPrefs["iconSize"] })}
        />
        <Select
          label={translate("browser.viewOptions.textSize")}
          value={tab.textSize}
          options={options(TEXT_SIZES, (value) => translate(`browser.textSize.${value}`))}
          onValueChange={(value) => update({ textSize: value as ViewPrefs["textSize"] })}
        />
        <Select
          label={translate("browser.viewOptions.gridSpacing")}
          value={tab.gridSpacing}
          options={options(GRID_SPACINGS, (value) => translate(`browser.spacing.${value}`))}
          onValueChange={(value) => update({ gridSpacing: value as ViewPrefs["gridSpacing"] })}
        />
        <Select
          label={translate("browser.viewOptions.labelPosition")}
          value={tab.labelPosition}
          options={options(LABEL_POSITIONS, (value) => translate(`browser.labelPosition.${value}`))}
          onValueChange={(value) => update({ labelPosition: value as ViewPrefs["labelPosition"] })}
        />
        {tab.viewMode === "columns" && (
          <div className="flex flex-col gap-1">
            <span className="text-xs font-medium text-secondary">
              {translate("browser.viewOptions.columnWidthValue", {
                label: translate("browser.viewOptions.columnWidth"),
                width: formatNumber(tab.columnWidth),
              })}
            </span>
            <Slider
              label={translate("browser.viewOptions.columnWidth")}
              min={140}
              max={400}
              step={10}
              value={tab.columnWidth}
              onChange={(value) => update({ columnWidth: value })}
            />
          </div>
        )}
        <Select
          label={translate("browser.sort.label")}
          value={tab.sortKey}
          options={options(SORT_KEYS, (value) => translate(`browser.sort.${value}`))}
          onValueChange={(value) => update({ sortKey: value as ViewPrefs["sortKey"] })}
        />
        <Switch label={translate("browser.viewOptions.relativeDates")} checked={tab.relativeDates} onCheckedChange={(on) => update({ relativeDates: on })} />
      </Section>
      <Section title={translate("browser.viewOptions.defaultsSection")}>
        <Select
          label={translate("browser.group.label")}
          value={tab.groupBy}
          options={options(GROUP_KEYS, (value) => translate(`browser.group.${value}`))}
          onValueChange={(value) => useBrowserStore.getState().setGroupBy(tab.id, value as ViewPrefs["groupBy"])}
        />
        <Switch label={translate("browser.viewOptions.showItemInfo")} checked={tab.showItemInfo} onCheckedChange={(on) => update({ showItemInfo: on })} />
        <Switch
          label={translate("browser.viewOptions.showIconPreview")}
          checked={tab.showIconPreview}
          onCheckedChange={(on) => update({ showIconPreview: on })}
        />
        <Switch
          label={translate("browser.viewOptions.calculateAllSizes")}
          checked={tab.calculateAllSizes}
          onCheckedChange={(on) => update({ calculateAllSizes: on })}
        />
        <Switch
          label={translate("browser.viewMenu.stacks")}
          checked={tab.stacks}
          disabled={!capabilities.stacks}
          onCheckedChange={(on) => useBrowserStore.getState().setStacks(tab.id, on)}
        />
        {["icons", "tiles", "gallery"].includes(tab.viewMode) && <ZoomRow tab={tab} update={update} />}
        <div className="flex flex-col gap-3 border-t border-border-subtle pt-3">
          <Switch
            label={translate("settings.views.showHidden")}
            checked={views?.showHidden ?? false}
            onCheckedChange={(on) =>
              void mutate((draft) => {
                draft.views.showHidden = on;
                if (!on) draft.views.showProtectedOsFiles = false;
              })
            }
          />
          <Switch
            label={translate("settings.views.showExtensions")}
            checked={views?.showExtensions ?? true}
            onCheckedChange={(on) => void mutate((draft) => void (draft.views.showExtensions = on))}
          />
          <Switch
            label={translate("browser.viewOptions.showCheckboxes")}
            checked={views?.showCheckboxes ?? false}
            onCheckedChange={(on) => void mutate((draft) => void (draft.views.showCheckboxes = on))}
          />
        </div>
      </Section>
    </div>
  );
}

function ViewOptionsFooter({ tab, close }: { tab: BrowserTab; close: () => void }) {
  const presets = useSettingsStore((state) => state.settings?.extras?.viewPresets ?? []);
  const store = useBrowserStore.getState();
  return (
    <div className="flex w-full flex-wrap items-center justify-end gap-2">
      {presets.map((preset) => (
        <Tooltip key={preset.id} text={translate("browser.viewOptions.applyPreset", { name: preset.name })}>
          <Button size="sm" variant="subtle" onClick={() => store.updateViewPrefs(tab.id, presetPatch(preset))}>
            {preset.name}
          </Button>
        </Tooltip>
      ))}
      <span className="flex-1" />
      <Button size="sm" onClick={() => void applyViewDefaults(tab.id)}>
        {translate("browser.viewOptions.useAsDefaults")}
      </Button>
      <Button size="sm" onClick={() => void applyViewToAllFolders(tab.id)}>
        {translate("browser.viewOptions.applyToAll")}
      </Button>
      <Button size="sm" onClick={() => store.resetFolderView(tab.id)}>
        {translate("browser.viewOptions.resetFolderButton")}
      </Button>
      <Button size="sm" onClick={() => void store.resetAllFolderViews()}>
        {translate("browser.viewOptions.resetAllButton")}
      </Button>
      <Button size="sm" variant="primary" onClick={close}>
        {translate("browser.viewOptions.done")}
      </Button>
    </div>
  );
}

export function ViewOptionsDialog({ tab }: { tab: BrowserTab }) {
  const open = useUiStore((state) => state.viewOptionsOpen);
  const close = useUiStore((state) => state.closeViewOptions);
  return (
    <Dialog
      open={open}
      onOpenChange={(next) => !next && close()}
      title={translate("browser.viewOptions.title")}
      description={translate("browser.viewOptions.subtitle")}
      size="lg"
      footer={<ViewOptionsFooter tab={tab} close={close} />}
    >
      <ViewOptionsBody tab={tab} />
    </Dialog>
  );
}
