// View presets: the eight view fields a preset carries, applied to a tab.

import type { ViewPreset } from "../ipc/generated/records";

/** The preset's fields as a patch; `updateViewPrefs` drops any the record does not accept. */
export function presetPatch(preset: ViewPreset): Record<string, unknown> {
  const { viewMode, iconSize, textSize, gridSpacing, sortKey, sortDir, groupBy, stacks } = preset;
  return { viewMode, iconSize, textSize, gridSpacing, sortKey, sortDir, groupBy, stacks };
}
