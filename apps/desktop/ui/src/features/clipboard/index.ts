// The clipboard: copy, cut and paste of items, kept in step with the system clipboard.

import type { FeatureModule } from "../../actions/features";
import { ClipboardSync } from "./ClipboardSync";
import { clipboardMessages } from "./messages";

export const clipboardFeature: FeatureModule = {
  id: "clipboard",
  messages: clipboardMessages,
  overlays: [ClipboardSync],
};

export { copySelection, cutSelection, pasteInto } from "./clipboardActions";
export { useClipboardStore } from "./clipboardStore";
