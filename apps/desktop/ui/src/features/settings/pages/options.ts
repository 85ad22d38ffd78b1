// The choices of the settings pages that more than one page offers.

import { translate } from "../../../i18n/translate";
import type { SelectOption } from "../../../ui/Select";

export const options = (pairs: readonly (readonly [string, string])[]): SelectOption[] => pairs.map(([value, key]) => ({ value, label: translate(key) }));

export const toolbarLabelOptions = () =>
  options([
    ["auto", "settings.appearance.toolbarLabelsAuto"],
    ["always", "settings.appearance.toolbarLabelsAlways"],
    ["never", "settings.appearance.toolbarLabelsNever"],
  ]);

export const keyboardPresetOptions = () =>
  options([
    ["windows", "settings.general.presetWindows"],
    ["macos-style", "settings.general.presetMac"],
  ]);

const VIEW_LABELS: Record<string, string> = {
  icons: "settings.views.viewIcons",
  tiles: "settings.views.viewTiles",
  content: "settings.views.viewContent",
  list: "settings.views.viewList",
  details: "settings.views.viewDetails",
  columns: "settings.views.viewColumns",
  rows: "settings.views.viewRows",
  gallery: "settings.views.viewGallery",
};

export const viewLabel = (mode: string): string => (VIEW_LABELS[mode] ? translate(VIEW_LABELS[mode]) : mode);

/** The view modes in the order given, as choices. */
export const viewOptions = (order: readonly string[]): SelectOption[] => order.map((mode) => ({ value: mode, label: viewLabel(mode) }));
