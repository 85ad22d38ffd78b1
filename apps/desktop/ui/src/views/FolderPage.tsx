// Which page a pane shows for its tab: hub pages, the error, loading and empty pages, or the
// tab's folder view.

import { createElement } from "react";
import { translate } from "../i18n/translate";
import { shownEntries } from "../model/sortEntries";
import type { ListingEntry } from "../model/entry";
import type { BrowserTab } from "../model/tab";
import { FolderContextMenu } from "../features/menus";
import { currentFolderMarks } from "../features/dnd";
import { RenameField } from "../features/rename";
import { waitsOnWsl, WslWaitingView } from "../features/wsl";
import { usePlatformStore } from "../stores/platformStore";
import { useBrowserStore } from "../stores/browserStore";
import { useSettingsStore } from "../stores/settingsStore";
import { useFeaturePanel } from "../actions/features";
import { EmptyState } from "../ui/Feedback";
import { ColumnsView } from "./columns/ColumnsView";
import { ContentView } from "./ContentView";
import { DetailsView } from "./DetailsView";
import { FolderErrorPage } from "./FolderErrorPage";
import { GalleryView } from "./gallery/GalleryView";
import { EmptyFolderPage, EmptyTagPage, LoadingPlaceholder } from "./FolderPages";
import { IconsView } from "./IconsView";
import { ListView } from "./ListView";
import { TilesView } from "./TilesView";
import { TreeView } from "./tree/TreeView";
import { ViewOptionsDialog } from "./ViewOptionsDialog";

const NO_ENTRIES: ListingEntry[] = [];
const OWN_PAGES = new Set(["home", "recents", "computer", "network", "search", "smart-folder", "gallery", "trash"]);

export function FolderPage({ tab }: { tab: BrowserTab | undefined }) {
  const active = useBrowserStore((state) => state.activeTabId === tab?.id);
  return (
    <>
      <FolderPageBody tab={tab} />
      {tab && <RenameField tabId={tab.id} />}
      {tab && active && <ViewOptionsDialog tab={tab} />}
    </>
  );
}

function FolderPageBody({ tab }: { tab: BrowserTab | undefined }) {
  const platform = useBrowserStore((state) => state.platform);
  const showHidden = useSettingsStore((state) => state.settings?.views?.showHidden ?? false);
  const showProtected = useSettingsStore((state) => state.settings?.views?.showProtectedOsFiles ?? false);
  const wsl = usePlatformStore((state) => state.capabilities?.supportsWsl === true);
  const entries = tab?.entries ?? NO_ENTRIES;
  const visible = shownEntries(entries, showHidden, showProtected, platform);

  // A feature's page for this provider (the Trash), when one is installed.
  const Panel = useFeaturePanel(`tab:${tab?.location.provider ?? ""}`);
  // A feature's page for a failed listing of this provider (an archive asking for its password).
  const ErrorPanel = useFeaturePanel(`error:${tab?.location.provider ?? ""}`);

  if (!tab) return <div className="flex-1" />;
  // The installed component keeps its identity, so the page is not remounted on each render.
  if (Panel && !tab.error) return createElement(Panel, { tab });
  if (OWN_PAGES.has(tab.location.provider) && !tab.error) {
    // These locations have pages of their own, drawn by other parts of the window.
    return (
      <div className="flex flex-1 items-center justify-center">
        <EmptyState icon="folderOpen" title={tab.title} description={translate("browser.pageNotBuilt")} />
      </div>
    );
  }
  if (tab.error && ErrorPanel) return createElement(ErrorPanel, { tab });
  if (tab.error) return <FolderErrorPage tabId={tab.id} error={tab.error} path={tab.location.path} />;
  if (wsl && waitsOnWsl(tab)) return <WslWaitingView tab={tab} />;
  // The columns view draws the folders above this one even while it loads or is empty.
  if (tab.viewMode === "columns" && tab.location.provider === "local") {
    return (
      <FolderContextMenu tab={tab}>
        <ColumnsView tab={tab} entries={visible} />
      </FolderContextMenu>
    );
  }
  if (tab.loading && !tab.entries.length) return <LoadingPlaceholder />;
  if (!visible.length && tab.location.provider === "tag") return <EmptyTagPage />;
  if (!visible.length) {
    return (
      <div className="flex flex-1 flex-col" {...currentFolderMarks(tab.location, tab.id)}>
        <EmptyFolderPage hiddenCount={tab.entries.length} />
      </div>
    );
  }
  return (
    <FolderContextMenu tab={tab}>
      <FolderView tab={tab} entries={visible} />
    </FolderContextMenu>
  );
}

/** The tab's own view; the tree is offered for local folders only, and details stand in elsewhere. */
function FolderView({ tab, entries }: { tab: BrowserTab; entries: ListingEntry[] }) {
  switch (tab.viewMode) {
    case "rows":
      return tab.location.provider === "local" ? <TreeView tab={tab} entries={entries} /> : <DetailsView tab={tab} entries={entries} />;
    case "gallery":
      return <GalleryView tab={tab} entries={entries} />;
    case "icons":
      return <IconsView tab={tab} entries={entries} />;
    case "tiles":
      return <TilesView tab={tab} entries={entries} />;
    case "content":
      return <ContentView tab={tab} entries={entries} />;
    case "list":
      return <ListView tab={tab} entries={entries} />;
    default:
      return <DetailsView tab={tab} entries={entries} />;
  }
}
