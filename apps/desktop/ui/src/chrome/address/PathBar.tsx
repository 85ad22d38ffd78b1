// The optional strip above the status bar: every segment of the active folder's path as a small
// button, or the tab's title elsewhere.

import { Fragment } from "react";
import { translate } from "../../i18n/translate";
import { useBrowserStore } from "../../stores/browserStore";
import { segmentMarks } from "../../features/dnd";
import { Icon } from "../../ui/Icon";
import { pathSegments } from "../../model/pathSegments";
import { openFolder, useActiveTab } from "../../views/navigation";
import { segmentIcon } from "./Breadcrumbs";
import { SiblingMenu } from "../../views/SiblingMenu";
import { acceptTextDrag, dropText } from "../../views/textDrop";

export function PathBar() {
  const tab = useActiveTab();
  const platform = useBrowserStore((state) => state.platform);
  const local = tab?.location.provider === "local";
  const segments = local ? pathSegments(tab.location.path, platform) : [];
  return (
    <nav
      aria-label={translate("browser.pathBar")}
      data-testid="path-bar"
      className="flex h-7 shrink-0 items-center overflow-x-auto border-t border-border-subtle bg-titlebar px-2 text-xs whitespace-nowrap"
    >
      {!local ? (
        <span className="font-semibold text-primary">{tab?.title}</span>
      ) : (
        segments.map((segment, index) => (
          <Fragment key={segment.key}>
            <button
              type="button"
              title={segment.path}
              {...segmentMarks("pathbar", segment.path, segment.label)}
              className="inline-flex h-5 items-center gap-1 rounded-xs px-1 text-secondary hover:bg-hover hover:text-primary aria-[current=location]:font-semibold aria-[current=location]:text-primary"
              aria-current={index === segments.length - 1 ? "location" : undefined}
              onClick={() => openFolder(segment.path)}
              onDragOver={acceptTextDrag}
              onDrop={(event) => void dropText(event, (location) => location.provider === "local")}
            >
              <Icon name={segmentIcon(segment)} size={12} className="text-tertiary" />
              <span className="max-w-[140px] truncate">{segment.label}</span>
            </button>
            <SiblingMenu segment={segment} current={tab.location.path} small />
          </Fragment>
        ))
      )}
    </nav>
  );
}
