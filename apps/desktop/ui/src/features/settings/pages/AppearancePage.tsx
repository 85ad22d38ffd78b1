// Theme, accent colour, density, font scale, motion and toolbar labels.

import { useId } from "react";
import { translate } from "../../../i18n/translate";
import { Button } from "../../../ui/Button";
import { ChoiceSetting, LabelledRow, RadioSetting, Row, SettingGroup, change, useShownSettings } from "../controls";
import { options, toolbarLabelOptions } from "./options";

// What the colour picker shows while the accent follows the operating system.
const PICKER_FALLBACK = "#2563eb";
const FONT_SCALE = { min: 75, max: 150, step: 5 };

function ToolbarLabelsSetting() {
  const settings = useShownSettings();
  return (
    <ChoiceSetting
      label={translate("settings.appearance.toolbarLabels")}
      value={settings.appearance.toolbarLabels}
      options={toolbarLabelOptions()}
      onChange={(value) => change((draft) => void (draft.appearance.toolbarLabels = value))}
    />
  );
}

export function AppearancePage() {
  const { appearance } = useShownSettings();
  const scaleId = useId();
  const followsOs = appearance.accent === "os";
  const percent = Math.round(appearance.fontScale * 100);
  return (
    <div className="flex flex-col gap-5">
      <SettingGroup>
        <RadioSetting
          label={translate("settings.appearance.theme")}
          value={appearance.theme}
          options={options([
            ["light", "settings.appearance.themeLight"],
            ["dark", "settings.appearance.themeDark"],
            ["system", "settings.appearance.themeSystem"],
          ])}
          onChange={(value) => change((draft) => void (draft.appearance.theme = value))}
        />
        <Row className="flex items-center justify-between gap-4">
          <span className="text-md font-medium text-primary">{translate("settings.appearance.accent")}</span>
          <div className="flex items-center gap-2">
            <input
              type="color"
              aria-label={translate("settings.appearance.pickAccent")}
              value={followsOs ? PICKER_FALLBACK : appearance.accent}
              onChange={(event) => {
                const color = event.target.value;
                change((draft) => void (draft.appearance.accent = color));
              }}
              className="h-(--control-height) w-10 cursor-pointer rounded-md border border-border-subtle bg-surface p-0.5"
            />
            <code className="w-16 text-sm text-secondary">{appearance.accent}</code>
            <Button size="sm" disabled={followsOs} onClick={() => change((draft) => void (draft.appearance.accent = "os"))}>
              {translate("settings.appearance.useOsAccent")}
            </Button>
          </div>
        </Row>
        <RadioSetting
          label={translate("settings.appearance.density")}
          value={appearance.density}
          options={options([
            ["comfortable", "settings.appearance.densityComfortable"],
            ["compact", "settings.appearance.densityCompact"],
          ])}
          onChange={(value) => change((draft) => void (draft.appearance.density = value))}
        />
        <LabelledRow label={translate("settings.appearance.fontScale")} htmlFor={scaleId}>
          <div className="flex items-center gap-3">
            <input
              id={scaleId}
              type="range"
              min={FONT_SCALE.min}
              max={FONT_SCALE.max}
              step={FONT_SCALE.step}
              value={percent}
              onChange={(event) => {
                const scale = Number(event.target.value) / 100;
                change((draft) => void (draft.appearance.fontScale = scale));
              }}
              className="min-w-0 flex-1 accent-(--accent)"
            />
            <output htmlFor={scaleId} className="w-11 text-right text-sm text-secondary tabular-nums">
              {percent}%
            </output>
          </div>
        </LabelledRow>
        <ChoiceSetting
          label={translate("settings.appearance.reducedMotion")}
          value={appearance.reducedMotion}
          options={options([
            ["system", "settings.appearance.motionSystem"],
            ["reduce", "settings.appearance.motionReduce"],
            ["allow", "settings.appearance.motionAllow"],
          ])}
          onChange={(value) => change((draft) => void (draft.appearance.reducedMotion = value))}
        />
        <ToolbarLabelsSetting />
      </SettingGroup>
    </div>
  );
}
