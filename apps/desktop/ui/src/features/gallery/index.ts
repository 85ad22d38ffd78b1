// The gallery: the page of gallery tabs with its timeline, sources and folders, its loader and
// the sidebar's Gallery row.

import type { FeatureModule } from "../../actions/features";
import { GalleryPage } from "./GalleryPage";
import { loadGalleryTab } from "./loadGallery";
import { galleryMessages } from "./messages";

export const galleryFeature: FeatureModule = {
  id: "gallery",
  messages: galleryMessages,
  panels: [{ slot: "tab:gallery", component: GalleryPage }],
  loaders: [{ provider: "gallery", load: loadGalleryTab }],
};

export { GallerySidebarEntry } from "./SidebarEntry";
