// The navigation column: its sections in the settings' order, each collapsible, the collapsed
// state kept per machine. Sections whose subsystem this window does not carry stay out.

import { useState } from "react";
import { translate } from "../../i18n/translate";
import { useSettingsStore } from "../../stores/settingsStore";
import { IconButton } from "../../ui/IconButton";
import { Icon } from "../../ui/Icon";
import { GallerySidebarEntry } from "../../features/gallery";
import { SmartFoldersSection } from "../../features/smart-folders";
import { useCommandAvailable } from "../commandProbe";
import { readCollapsed, sectionOrder, writeCollapsed, type CollapsedMap, type SectionId } from "../../model/sidebarSections";
import { FavoritesSection } from "./FavoritesSection";
import { BookmarksSection, LocationsSection, QuickAccessSection, TrashSection } from "./PlacesSections";
import { SidebarSection } from "./SidebarSection";
import { TagsSection } from "./TagsSection";

const TITLES: Record<SectionId, string> = {
  favorites: "sidebar.favorites",
  quick: "sidebar.quickAccess",
  locations: "sidebar.locations",
  tags: "sidebar.tags",
  smartFolders: "sidebar.smartFolders",
  trash: "sidebar.trash",
  bookmarks: "sidebar.bookmarks",
};

const storage = () => (typeof window === "undefined" ? undefined : window.localStorage);

function useShownSections(): SectionId[] {
  const sidebar = useSettingsStore((state) => state.settings?.sidebar);
  const trashListed = useCommandAvailable("list_trash");
  const shown: Record<SectionId, boolean> = {
    favorites: sidebar?.showFavorites !== false,
    quick: true,
    locations: sidebar?.showLocations !== false,
    tags: sidebar?.showTags !== false,
    smartFolders: sidebar?.showSmartFolders !== false,
    trash: sidebar?.showTrash !== false && trashListed === true,
    bookmarks: true,
  };
  return sectionOrder(sidebar?.sectionOrder).filter((id) => shown[id]);
}

function SectionBody({ id }: { id: SectionId }) {
  switch (id) {
    case "favorites":
      return <FavoritesSection />;
    case "quick":
      return (
        <>
          <QuickAccessSection />
          <GallerySidebarEntry />
        </>
      );
    case "locations":
      return <LocationsSection />;
    case "trash":
      return <TrashSection />;
    case "bookmarks":
      return <BookmarksSection />;
    case "smartFolders":
      return <SmartFoldersSection />;
    case "tags":
      return <TagsSection />;
    default:
      return null;
  }
}

export function Sidebar() {
  // Read once when the sidebar first shows; every flip writes the whole map back.
  const [collapsed, setCollapsed] = useState<CollapsedMap>(() => readCollapsed(storage()));
  const sections = useShownSections();
  const toggle = (id: SectionId) =>
    setCollapsed((current) => {
      const next = { ...current, [id]: !current[id] };
      writeCollapsed(storage(), next);
      return next;
    });
  return (
    <nav id="sidebar" aria-label={translate("sidebar.label")} data-region="sidebar" data-testid="sidebar" className="flex h-full min-h-0 flex-col bg-sidebar">
      <div className="min-h-0 flex-1 overflow-y-auto px-2 py-2" data-sidebar-scroll="">
        {sections.map((id) => (
          <SidebarSection key={id} id={id} title={translate(TITLES[id])} collapsed={collapsed[id] === true} onToggle={() => toggle(id)}>
            <SectionBody id={id} />
          </SidebarSection>
        ))}
      </div>
    </nav>
  );
}

export function CollapsedSidebar() {
  const mutate = useSettingsStore((state) => state.mutate);
  return (
    <div className="flex w-12 shrink-0 flex-col items-center gap-3 border-r border-border-subtle bg-sidebar py-2" data-testid="sidebar-collapsed">
      <IconButton icon="sidebar" label={translate("sidebar.expand")} onClick={() => void mutate((draft) => void (draft.shell.sidebarCollapsed = false))} />
      <Icon name="home" className="text-tertiary" />
      <Icon name="star" className="text-tertiary" />
    </div>
  );
}
