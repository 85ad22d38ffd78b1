// Previews: the Preview pane, Quick Look, the renderers of every content type and the store
// that requests and caches their documents for every consumer.

import type { FeatureModule } from "../../actions/features";
import { previewMessages } from "./messages";
import { PreviewPane } from "./PreviewPane";
import { QuickLookOverlay } from "./QuickLookOverlay";
import { previews } from "./windowPreviews";

export const previewFeature: FeatureModule = {
  id: "preview",
  messages: previewMessages,
  panels: [{ slot: "pane:preview", component: PreviewPane }],
  overlays: [QuickLookOverlay],
};

/** Forgets every cached document (after the back end's caches were cleared). */
export const clearPreviewCache = (): void => previews.getState().clearCache();

// What the columns and gallery views draw their previews with.
export { PaneStatus } from "./PreviewPane";
export { contentOf } from "./previewContent";
export { PreviewRenderer } from "./renderers/PreviewRenderer";
export { DetailsRotation, GalleryRotateButtons } from "./RotationButtons";
export { usePreviewSlot } from "./usePreviewSlot";
export { previews, usePreviews } from "./windowPreviews";
