// Icon theme, saved workspaces, view presets and location bookmarks.

import { useState, type ReactNode } from "react";
import { announce } from "../../feedback";
import { presetPatch } from "../../../model/viewPresets";
import { removeBookmark } from "../../session";
import { translate } from "../../../i18n/translate";
import { translateCount } from "../../../i18n/format";
import type { ViewPreset } from "../../../ipc/generated/records";
import { useBrowserStore } from "../../../stores/browserStore";
import { useSettingsStore } from "../../../stores/settingsStore";
import { Button } from "../../../ui/Button";
import { TextField } from "../../../ui/TextField";
import { ChoiceSetting, Row, SettingGroup, change, useShownSettings } from "../controls";
import { presetFromTab, workspaceFromTabs } from "../extrasRecords";
import { options, viewLabel } from "./options";

function ListRow({ title, detail, children }: { title: string; detail: string; children: ReactNode }) {
  return (
    <Row className="flex items-center gap-3 py-2">
      <div className="min-w-0 flex-1">
        <div className="truncate text-md font-medium text-primary">{title}</div>
        <div className="truncate text-sm text-tertiary">{detail}</div>
      </div>
      {children}
    </Row>
  );
}

function Empty({ text }: { text: string }) {
  return <Row className="text-sm text-tertiary">{text}</Row>;
}

/** A name field and the button that saves under it; the field empties after a save. */
function SaveRow({ label, button, disabled, onSave }: { label: string; button: string; disabled: boolean; onSave: (name: string) => Promise<boolean> }) {
  const [name, setName] = useState("");
  return (
    <Row className="flex items-end gap-2">
      <div className="flex-1">
        <TextField label={label} value={name} onChange={(event) => setName(event.target.value)} />
      </div>
      <Button disabled={disabled} onClick={() => void onSave(name).then((saved) => saved && setName(""))}>
        {button}
      </Button>
    </Row>
  );
}

function Workspaces() {
  const { extras } = useShownSettings();
  const activeTabId = useBrowserStore((state) => state.activeTabId);
  const save = async (name: string) => {
    const { tabs } = useBrowserStore.getState();
    const workspace = workspaceFromTabs(tabs, activeTabId, name, extras.workspaces.length, Date.now());
    if (!workspace) return false;
    return useSettingsStore.getState().mutate((draft) => void draft.extras.workspaces.push(workspace));
  };
  return (
    <SettingGroup title={translate("phase14.workspaces.heading")}>
      {extras.workspaces.length === 0 && <Empty text={translate("phase14.workspaces.empty")} />}
      {extras.workspaces.map((workspace) => (
        <ListRow key={workspace.id} title={workspace.name} detail={translateCount("phase14.workspaces.tabCount", workspace.tabs.length)}>
          <Button size="sm" onClick={() => useBrowserStore.getState().openWorkspace(workspace)}>
            {translate("common.open")}
          </Button>
          <Button
            size="sm"
            variant="ghost"
            onClick={() => change((draft) => void (draft.extras.workspaces = draft.extras.workspaces.filter((w) => w.id !== workspace.id)))}
          >
            {translate("common.remove")}
          </Button>
        </ListRow>
      ))}
      <SaveRow label={translate("phase14.workspaces.nameLabel")} button={translate("phase14.workspaces.saveCurrent")} disabled={!activeTabId} onSave={save} />
    </SettingGroup>
  );
}

function applyPreset(tabId: string, preset: ViewPreset): void {
  useBrowserStore.getState().updateViewPrefs(tabId, presetPatch(preset));
  announce(translate("settings.extras.applied", { name: preset.name }));
}

function ViewPresets() {
  const { extras } = useShownSettings();
  const activeTabId = useBrowserStore((state) => state.activeTabId);
  const save = async (name: string) => {
    const tab = activeTabId ? useBrowserStore.getState().tab(activeTabId) : undefined;
    if (!tab) return false;
    const preset = presetFromTab(tab, name, extras.viewPresets.length, Date.now());
    return useSettingsStore.getState().mutate((draft) => void draft.extras.viewPresets.push(preset));
  };
  return (
    <SettingGroup title={translate("settings.extras.presetsHeading")}>
      {extras.viewPresets.length === 0 && <Empty text={translate("settings.extras.presetsEmpty")} />}
      {extras.viewPresets.map((preset) => (
        <ListRow key={preset.id} title={preset.name} detail={viewLabel(preset.viewMode)}>
          <Button size="sm" disabled={!activeTabId} onClick={() => activeTabId && applyPreset(activeTabId, preset)}>
            {translate("settings.extras.apply")}
          </Button>
          <Button
            size="sm"
            variant="ghost"
            onClick={() => change((draft) => void (draft.extras.viewPresets = draft.extras.viewPresets.filter((p) => p.id !== preset.id)))}
          >
            {translate("common.remove")}
          </Button>
        </ListRow>
      ))}
      <SaveRow label={translate("settings.extras.presetName")} button={translate("settings.extras.saveCurrentView")} disabled={!activeTabId} onSave={save} />
    </SettingGroup>
  );
}

function Bookmarks() {
  const { extras } = useShownSettings();
  return (
    <SettingGroup title={translate("phase14.bookmarks.heading")}>
      {extras.bookmarks.length === 0 && <Empty text={translate("phase14.bookmarks.empty")} />}
      {extras.bookmarks.map((bookmark) => (
        <ListRow key={bookmark.id} title={bookmark.name} detail={bookmark.location.path || bookmark.location.display}>
          <Button size="sm" variant="ghost" onClick={() => void removeBookmark(bookmark.id)}>
            {translate("common.remove")}
          </Button>
        </ListRow>
      ))}
    </SettingGroup>
  );
}

export function ExtrasPage() {
  const { extras } = useShownSettings();
  return (
    <div className="flex flex-col gap-5">
      <SettingGroup title={translate("settings.extras.iconPacks")} description={translate("settings.extras.iconThemeHint")}>
        <ChoiceSetting
          label={translate("settings.extras.iconTheme")}
          value={extras.iconTheme}
          options={options([
            ["system", "settings.extras.iconSystem"],
            ["colorful", "settings.extras.iconColorful"],
            ["monochrome", "settings.extras.iconMonochrome"],
          ])}
          onChange={(value) => change((draft) => void (draft.extras.iconTheme = value))}
        />
      </SettingGroup>
      <Workspaces />
      <ViewPresets />
      <Bookmarks />
    </div>
  );
}
