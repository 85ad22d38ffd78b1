// Where the active tab is: breadcrumbs for folders, an icon and a name for the hub pages, or
// the path field while editing.

import type { KeyboardEvent, MouseEvent } from "react";
import type { Location } from "../../model/locations";
import { translate } from "../../i18n/translate";
import { useUiStore } from "../../stores/uiStore";
import { cn } from "../../ui/cn";
import { Icon, type IconName } from "../../ui/Icon";
import { IconButton } from "../../ui/IconButton";
import { useActiveTab } from "../../views/navigation";
import { AddressEditor } from "./AddressEditor";
import { ArchiveBreadcrumbs } from "./ArchiveBreadcrumbs";
import { Breadcrumbs } from "./Breadcrumbs";
import { acceptTextDrag, dropText } from "../../views/textDrop";

const PAGES: Partial<Record<Location["provider"], { icon: IconName; key: string }>> = {
  home: { icon: "home", key: "sidebar.home" },
  recents: { icon: "clock", key: "sidebar.recents" },
  computer: { icon: "computer", key: "computer.thisPc" },
  network: { icon: "network", key: "network.title" },
  search: { icon: "search", key: "search.title" },
  "smart-folder": { icon: "search", key: "sidebar.smartFolders" },
  gallery: { icon: "image", key: "sidebar.gallery" },
  tag: { icon: "tag", key: "sidebar.tags" },
};

// Pages whose own name is the location's display: a drive, a server, a query, a smart folder, a
// tag (whose path is only its id).
const NAMED_PAGES = new Set<Location["provider"]>(["computer", "network", "search", "smart-folder", "tag"]);

/** Editing is offered where a path can be typed over: local folders and archives. */
const canEditAddress = (location: Location | undefined) => location?.provider === "local" || location?.provider === "archive";

function Display({ location }: { location: Location | undefined }) {
  if (!location) return <span className="px-1.5 text-tertiary">—</span>;
  const page = PAGES[location.provider];
  if (page) {
    const name = NAMED_PAGES.has(location.provider) ? location.display || translate(page.key) : translate(page.key);
    return (
      <span className="flex min-w-0 items-center gap-1.5 truncate px-1.5 text-md font-medium text-primary" aria-current="location">
        <Icon name={page.icon} size={14} className="text-accent" />
        {name}
      </span>
    );
  }
  if (location.provider === "archive") return <ArchiveBreadcrumbs location={location} />;
  if (location.path) return <Breadcrumbs path={location.path} />;
  return <span className="truncate px-1.5 text-md text-primary">{location.display}</span>;
}

export function AddressBar() {
  const tab = useActiveTab();
  const editing = useUiStore((state) => state.addressEditing);
  const beginAddressEdit = useUiStore((state) => state.beginAddressEdit);
  const editable = canEditAddress(tab?.location);

  if (editing) return <AddressEditor location={tab?.location} />;

  const begin = () => editable && beginAddressEdit();
  return (
    <nav
      aria-label={translate("shell.address")}
      tabIndex={0}
      data-testid="address-bar"
      className={cn(
        "flex h-(--control-height) min-w-[200px] flex-[3_1_0] items-center gap-0.5 rounded-md border border-border-subtle bg-surface pr-0.5 pl-1",
        editable && "cursor-text hover:border-border-strong",
      )}
      onKeyDown={(event: KeyboardEvent) => {
        if (event.key === "Enter" && event.target === event.currentTarget) {
          event.preventDefault();
          begin();
        }
      }}
      onClick={(event: MouseEvent) => {
        if (event.target === event.currentTarget) begin();
      }}
      onDragOver={acceptTextDrag}
      onDrop={(event) => void dropText(event, () => true)}
    >
      <div className="flex min-w-0 items-center overflow-hidden">
        <Display location={tab?.location} />
      </div>
      <div className="h-full flex-1" onClick={begin} aria-hidden="true" />
      <IconButton icon="rename" size="sm" label={translate("browser.editPath")} disabled={!editable} onClick={begin} />
    </nav>
  );
}
