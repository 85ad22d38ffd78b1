// The sidebar's Gallery row, shown unless the settings hide it.

import { translate } from "../../i18n/translate";
import { useBrowserStore } from "../../stores/browserStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { cn } from "../../ui/cn";
import { Icon } from "../../ui/Icon";
import { galleryLocation } from "./galleryModel";

function openGallery(): void {
  const store = useBrowserStore.getState();
  const location = galleryLocation({ sources: [], recentOnly: false }, translate("gallery.title"));
  if (store.activeTabId) void store.navigate(store.activeTabId, location, { recordRecent: false, recordSearch: false });
  else store.createTab(location, { activate: true });
}

export function GallerySidebarEntry() {
  const shown = useSettingsStore((state) => state.settings?.sidebar?.showGallery !== false);
  const current = useBrowserStore((state) => state.tabs.find((tab) => tab.id === state.activeTabId)?.location.provider === "gallery");
  if (!shown) return null;
  return (
    <button
      type="button"
      data-sidebar-item=""
      aria-current={current ? "page" : undefined}
      className={cn(
        "flex h-(--row-height) w-full min-w-0 items-center gap-2 rounded-md px-2 text-left text-md text-primary hover:bg-hover",
        current && "bg-accent-soft font-medium text-accent hover:bg-accent-soft",
      )}
      onClick={openGallery}
    >
      <Icon name="image" className={current ? "text-accent" : "text-secondary"} />
      <span className="min-w-0 flex-1 truncate">{translate("gallery.title")}</span>
    </button>
  );
}
