// The address bar's display of an archive: a segment per archive level (nested ones included)
// and per folder inside the innermost archive, each going there.

import { translate } from "../../i18n/translate";
import { archiveCrumbs } from "../../model/archiveLocation";
import type { Location } from "../../model/locations";
import { useBrowserStore } from "../../stores/browserStore";
import { cn } from "../../ui/cn";
import { Icon } from "../../ui/Icon";

const crumb = "inline-flex h-6 min-w-0 max-w-[200px] shrink items-center gap-1.5 rounded-sm px-1.5 text-md text-secondary hover:bg-hover hover:text-primary";

export function ArchiveBreadcrumbs({ location }: { location: Location }) {
  const crumbs = archiveCrumbs(location);
  const go = (target: Location) => {
    const store = useBrowserStore.getState();
    if (store.activeTabId) void store.navigate(store.activeTabId, target, { recordRecent: false });
  };
  return (
    <ol className="flex min-w-0 items-center" aria-label={translate("shell.address")}>
      {crumbs.map((segment, index) => {
        const current = index === crumbs.length - 1;
        return (
          <li key={segment.location.path} className="flex min-w-0 items-center">
            {index > 0 && <Icon name="chevronRight" size={10} className="mx-0.5 shrink-0 text-tertiary" />}
            <button
              type="button"
              className={cn(crumb, current && "font-semibold text-primary")}
              aria-current={current ? "location" : undefined}
              title={segment.location.display}
              data-crumb={segment.location.display}
              onClick={(event) => {
                event.stopPropagation();
                go(segment.location);
              }}
            >
              <Icon name={segment.archive ? "archive" : "folder"} size={14} className="shrink-0 text-tertiary" />
              <span className="truncate">{segment.label}</span>
            </button>
          </li>
        );
      })}
    </ol>
  );
}
