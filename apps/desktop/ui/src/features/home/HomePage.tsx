// The Home page, the first page of every new window: favorites, the standard folders, drives and
// cloud folders, the recent items and searches, and beside them the tags and the storage.

import { formatBytes, formatNumber } from "../../i18n/format";
import { translate } from "../../i18n/translate";
import type { BootstrapDrive, FavoriteItem, StandardLocation } from "../../ipc/types";
import type { CloudRoot, DriveInfo, IndexStatus, RecentSearch, TagEntry } from "../../ipc/generated/records";
import { useBrowserStore } from "../../stores/browserStore";
import { useUiStore } from "../../stores/uiStore";
import { Button } from "../../ui/Button";
import { Icon } from "../../ui/Icon";
import { IconButton } from "../../ui/IconButton";
import { openFolder, openPlace } from "../../views/navigation";
import {
  ClearRecentsButton,
  HubCard,
  HubHeader,
  HubNote,
  HubPage,
  openHub,
  openPlaceItem,
  PlaceMenu,
  RecentList,
  splitRecents,
  TrackingOffNotice,
} from "../recents";
import { computerLabelKey } from "../../model/paths";
import { useHomeData } from "./useHomeData";

const CARD_CAP = 4;
const RECENT_FILES = 8;
const RECENT_FOLDERS = 5;
const RECENT_SEARCHES = 6;

const tileClass =
  "flex min-w-0 items-center gap-2.5 rounded-md border border-border-subtle bg-content px-2.5 py-2 text-left outline-none hover:bg-hover focus-visible:ring-2 focus-visible:ring-accent disabled:cursor-default disabled:opacity-55 disabled:hover:bg-content";

const freeOf = (free: number, total: number) => translate("homeHub.freeOf", { free: formatBytes(free), total: formatBytes(total) });

export function HomePage() {
  const { drives, cloudRoots, tags, searches, index } = useHomeData();
  const title = translate("homeHub.title");
  return (
    <HubPage label={title}>
      <HubHeader eyebrow={translate("homeHub.eyebrow")} title={title} subtitle={translate("homeHub.subtitle")} />
      <div className="grid grid-cols-1 items-start gap-4 lg:grid-cols-[minmax(0,1fr)_280px]">
        <div className="flex min-w-0 flex-col gap-4">
          <QuickAccess />
          <Locations />
          <div className="grid grid-cols-1 gap-4 md:grid-cols-2">
            <DrivesCard drives={drives} />
            <CloudCard roots={cloudRoots} />
          </div>
          <RecentCard searches={searches} />
        </div>
        <div className="flex min-w-0 flex-col gap-4">
          <TagsCard tags={tags} />
          <StorageCard drives={drives} index={index} />
        </div>
      </div>
    </HubPage>
  );
}

function QuickAccess() {
  const favorites = useBrowserStore((state) => state.favorites);
  const title = translate("homeHub.quickAccess");
  return (
    <HubCard title={title}>
      {favorites.length ? (
        <ul aria-label={title} className="grid grid-cols-[repeat(auto-fill,minmax(200px,1fr))] gap-2">
          {favorites.map((item) => (
            <FavoriteCard key={item.id} item={item} />
          ))}
        </ul>
      ) : (
        <HubNote>{translate("homeHub.noFavorites")}</HubNote>
      )}
    </HubCard>
  );
}

function FavoriteCard({ item }: { item: FavoriteItem }) {
  const folder = item.kind === "folder";
  return (
    <li className="flex min-w-0 items-center gap-1 rounded-md border border-border-subtle bg-content pr-1 hover:bg-hover">
      <PlaceMenu place={item} startFirst>
        <button
          type="button"
          title={item.path}
          onClick={() => void openPlaceItem(item)}
          className="flex min-w-0 flex-1 items-center gap-2.5 rounded-md px-2.5 py-2 text-left outline-none focus-visible:ring-2 focus-visible:ring-accent"
        >
          <Icon name={folder ? "folder" : "file"} className={folder ? "shrink-0 text-accent" : "shrink-0 text-tertiary"} />
          <span className="flex min-w-0 flex-col">
            <span className="truncate text-md text-primary">{item.name}</span>
            <span className="truncate text-sm text-tertiary">{item.path}</span>
          </span>
        </button>
      </PlaceMenu>
      <IconButton icon="pin" size="sm" label={translate("browser.menu.unpinFavorite")} onClick={() => void useBrowserStore.getState().toggleFavorite(item)} />
    </li>
  );
}

function Locations() {
  const locations = useBrowserStore((state) => state.standardLocations);
  const shown = locations.filter((location) => location.id !== "home");
  const title = translate("homeHub.locations");
  if (!shown.length) return null;
  return (
    <HubCard title={title}>
      <ul aria-label={title} className="grid grid-cols-[repeat(auto-fill,minmax(140px,1fr))] gap-2">
        {shown.map((location) => (
          <LocationTile key={location.id} location={location} />
        ))}
      </ul>
    </HubCard>
  );
}

function LocationTile({ location }: { location: StandardLocation }) {
  return (
    <li className="flex min-w-0">
      <PlaceMenu place={{ path: location.path, name: location.label, kind: "folder" }} open={false}>
        <button type="button" title={location.path} onClick={() => openFolder(location.path)} className={`${tileClass} flex-1`}>
          <Icon name="folder" className="shrink-0 text-accent" />
          <span className="truncate text-md text-primary">{location.label}</span>
        </button>
      </PlaceMenu>
    </li>
  );
}

const driveOpens = (drive: DriveInfo) => drive.mountState !== "unmounted" && drive.mountPoint !== "";

function DrivesCard({ drives }: { drives: DriveInfo[] }) {
  const title = translate("homeHub.drives");
  const platform = useBrowserStore((state) => state.platform);
  const computer = { provider: "computer" as const, path: "", display: translate(computerLabelKey(platform)) };
  return (
    <HubCard
      title={title}
      actions={
        <Button size="sm" variant="ghost" onClick={() => openHub(computer)}>
          {translate("homeHub.openThisPc")}
        </Button>
      }
    >
      <ul aria-label={title} className="flex flex-col gap-2">
        {drives.slice(0, CARD_CAP).map((drive) => (
          <li key={drive.id} className="flex min-w-0">
            <button
              type="button"
              title={drive.mountPoint || drive.label}
              onClick={() => (driveOpens(drive) ? openFolder(drive.mountPoint) : useUiStore.getState().openDriveProperties(drive.id))}
              className={`${tileClass} flex-1`}
            >
              <Icon name="drive" className="shrink-0 text-secondary" />
              <span className="flex min-w-0 flex-col">
                <span className="truncate text-md text-primary">{drive.label}</span>
                <span className="truncate text-sm text-tertiary">
                  {drive.totalBytes !== undefined ? freeOf(drive.freeBytes ?? 0, drive.totalBytes) : (drive.detail ?? "")}
                </span>
              </span>
            </button>
          </li>
        ))}
      </ul>
    </HubCard>
  );
}

function CloudCard({ roots }: { roots: CloudRoot[] }) {
  const shown = roots.filter((root) => !root.hidden).slice(0, CARD_CAP);
  const title = translate("homeHub.cloud");
  return (
    <HubCard
      title={title}
      actions={
        <Button size="sm" variant="ghost" onClick={() => useUiStore.getState().openSettings("cloud")}>
          {translate("homeHub.cloudSettings")}
        </Button>
      }
    >
      {shown.length ? (
        <ul aria-label={title} className="flex flex-col gap-2">
          {shown.map((root) => (
            <li key={root.id} className="flex min-w-0">
              <button
                type="button"
                disabled={!root.exists}
                title={root.detail ?? root.path}
                onClick={() => openFolder(root.path)}
                className={`${tileClass} flex-1`}
              >
                <Icon name="cloud" className="shrink-0 text-accent" />
                <span className="flex min-w-0 flex-col">
                  <span className="truncate text-md text-primary">{root.label}</span>
                  <span className="truncate text-sm text-tertiary">{root.exists ? root.path : translate("homeHub.folderMissing")}</span>
                </span>
              </button>
            </li>
          ))}
        </ul>
      ) : (
        <HubNote>{translate("homeHub.noCloud")}</HubNote>
      )}
    </HubCard>
  );
}

function RecentCard({ searches }: { searches: RecentSearch[] }) {
  const recents = useBrowserStore((state) => state.recents);
  const { files, folders } = splitRecents(recents);
  const shown = [...files.slice(0, RECENT_FILES), ...folders.slice(0, RECENT_FOLDERS)];
  const title = translate("homeHub.recent");
  return (
    <HubCard
      title={title}
      actions={
        recents.length > 0 && (
          <>
            <Button size="sm" variant="ghost" onClick={() => openHub({ provider: "recents", path: "", display: translate("recentsHub.title") })}>
              {translate("homeHub.viewAll")}
            </Button>
            <ClearRecentsButton />
          </>
        )
      }
    >
      <TrackingOffNotice />
      {shown.length ? (
        <RecentList items={shown} label={title} />
      ) : (
        <div className="flex flex-col px-1 py-1">
          <span className="text-md text-primary">{translate("homeHub.noRecent")}</span>
          <span className="text-sm text-tertiary">{translate("homeHub.noRecentHint")}</span>
        </div>
      )}
      {searches.length > 0 && (
        <div
          className="flex flex-wrap items-center gap-1.5 border-t border-border-subtle px-1 pt-2"
          aria-label={translate("homeHub.recentSearches")}
          role="group"
        >
          <Icon name="search" className="text-tertiary" />
          <span className="mr-1 text-sm text-secondary">{translate("homeHub.recentSearches")}</span>
          {searches.slice(0, RECENT_SEARCHES).map((search) => (
            <span key={search.query} className="max-w-[220px] truncate rounded-full bg-subtle px-2 py-0.5 text-sm text-primary">
              {search.query}
            </span>
          ))}
        </div>
      )}
    </HubCard>
  );
}

function TagsCard({ tags }: { tags: TagEntry[] }) {
  const title = translate("homeHub.tags");
  return (
    <HubCard title={title}>
      <ul aria-label={title} className="flex flex-col gap-px">
        {tags.map((tag) => (
          <li key={tag.id}>
            <button
              type="button"
              onClick={() => openPlace({ provider: "tag", path: tag.id, display: tag.name }, false)}
              className="flex w-full items-center gap-2 rounded-md px-2 py-1 text-left outline-none hover:bg-hover focus-visible:ring-2 focus-visible:ring-accent"
            >
              <span className="size-2.5 shrink-0 rounded-full" style={{ background: tag.color }} aria-hidden="true" />
              <span className="min-w-0 flex-1 truncate text-md text-primary">{tag.name}</span>
              <span className="text-sm text-tertiary tabular-nums">{formatNumber(tag.count)}</span>
            </button>
          </li>
        ))}
      </ul>
    </HubCard>
  );
}

/** The used share of a drive as a whole percentage, at most 100. */
const usedPercent = (drive: Pick<BootstrapDrive, "freeBytes" | "totalBytes">): number =>
  drive.totalBytes ? Math.min(100, Math.round(((drive.totalBytes - (drive.freeBytes ?? 0)) / drive.totalBytes) * 100)) : 0;

/** A root's space as the drives list read it last: the start-up figures go stale as files come and go. */
function currentSpace(root: BootstrapDrive, drives: DriveInfo[]): BootstrapDrive {
  const drive = drives.find((candidate) => candidate.mountPoint === root.path && candidate.totalBytes !== undefined);
  return drive ? { ...root, totalBytes: drive.totalBytes, freeBytes: drive.freeBytes } : root;
}

function StorageCard({ drives, index }: { drives: DriveInfo[]; index: IndexStatus | null }) {
  const roots = useBrowserStore((state) => state.roots).map((root) => currentSpace(root, drives));
  const title = translate("homeHub.storage");
  return (
    <HubCard title={title}>
      <ul aria-label={title} className="flex flex-col gap-2.5">
        {roots.map((root) => (
          <li key={root.path} className="flex min-w-0 flex-col gap-1 px-1">
            <span className="truncate text-md text-primary">{root.label}</span>
            {root.totalBytes !== undefined ? (
              <>
                <span className="truncate text-sm text-tertiary">{freeOf(root.freeBytes ?? 0, root.totalBytes)}</span>
                <span
                  role="meter"
                  aria-label={root.label}
                  aria-valuemin={0}
                  aria-valuemax={100}
                  aria-valuenow={usedPercent(root)}
                  className="h-1.5 overflow-hidden rounded-full bg-subtle"
                >
                  <span className="block h-full rounded-full bg-accent" style={{ width: `${usedPercent(root)}%` }} />
                </span>
              </>
            ) : (
              <span className="truncate text-sm text-tertiary">{root.detail ?? root.path}</span>
            )}
          </li>
        ))}
      </ul>
      {index && <p className="border-t border-border-subtle px-1 pt-2 text-sm text-tertiary">{indexLine(index)}</p>}
    </HubCard>
  );
}

function indexLine(index: IndexStatus): string {
  const progress = index.progress;
  if (progress && !progress.done) return translate("homeHub.indexing", { count: formatNumber(progress.scanned) });
  const parts = [
    translate("homeHub.indexed", { count: formatNumber(index.fileCount) }),
    translate("homeHub.indexSummary", { size: formatBytes(index.dbBytes), count: formatNumber(index.fileCount) }),
  ];
  if (index.contentCount > 0) parts.push(formatNumber(index.contentCount));
  return parts.join(" · ");
}
