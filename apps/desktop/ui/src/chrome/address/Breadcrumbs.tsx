// The address bar's display of a local folder: "~" for the home folder, the segments with their
// sibling menus, and the middle of a long path folded into "…", further while the names do not fit.

import { useLayoutEffect, useRef, useState } from "react";
import { segmentMarks } from "../../features/dnd";
import { translate } from "../../i18n/translate";
import { useBrowserStore } from "../../stores/browserStore";
import { cn } from "../../ui/cn";
import { Icon } from "../../ui/Icon";
import { DropdownMenu } from "../../ui/Menu";
import { Tooltip } from "../../ui/Tooltip";
import { breadcrumbLayout, type BreadcrumbSegment } from "../breadcrumbs";
import { openFolder, useActiveTab } from "../../views/navigation";
import { SiblingMenu } from "../../views/SiblingMenu";
import { acceptTextDrag, dropText } from "../../views/textDrop";

const REMOTE_ROOT = /^(smb|sftp|dav|davs):\/\//i;

export const segmentIcon = (segment: BreadcrumbSegment) => (segment.isRoot ? (REMOTE_ROOT.test(segment.label) ? "network" : "drive") : "folder");

const crumb = "inline-flex h-6 min-w-0 shrink items-center gap-1.5 rounded-sm px-1.5 text-md text-secondary hover:bg-hover hover:text-primary";

/**
 * The layout with as many more middle segments folded as the names need to fit whole: measured
 * after each render with the names at full width, and from none again when the path or the bar's
 * width changes.
 */
function useFittedLayout(path: string, home: string, platform: string) {
  const list = useRef<HTMLOListElement>(null);
  const barWidth = useRef(0);
  const [fit, setFit] = useState({ path, folds: 0 });
  const folds = fit.path === path ? fit.folds : 0;
  const layout = breadcrumbLayout(path, home, platform, folds);
  useLayoutEffect(() => {
    const element = list.current;
    if (element && !layout.tightest && element.scrollWidth > element.clientWidth) setFit({ path, folds: folds + 1 });
    // A new `fit` (the bar's width changed) measures again from the layout it asks for.
  }, [fit, layout.tightest, path, folds]);
  useLayoutEffect(() => {
    const bar = list.current?.closest("nav");
    if (!bar || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(([entry]) => {
      const width = Math.round(entry.contentRect.width);
      if (width === barWidth.current) return;
      barWidth.current = width;
      setFit((previous) => ({ path: previous.path, folds: 0 }));
    });
    observer.observe(bar);
    return () => observer.disconnect();
  }, []);
  return { list, layout };
}

function Segment({ segment, current, path, droppable }: { segment: BreadcrumbSegment; current: boolean; path: string; droppable: boolean }) {
  return (
    <>
      <button
        type="button"
        {...(droppable ? segmentMarks("breadcrumb", segment.path, segment.label) : {})}
        className={cn(crumb, "max-w-[200px]", current && "font-semibold text-primary")}
        aria-current={current ? "location" : undefined}
        title={segment.path}
        data-crumb={segment.path}
        onClick={(event) => {
          event.stopPropagation();
          openFolder(segment.path);
        }}
        onDragOver={acceptTextDrag}
        onDrop={(event) => void dropText(event, (location) => location.provider === "local" || location.provider === "archive")}
      >
        <Icon name={segmentIcon(segment)} size={14} className="text-tertiary" />
        <span className="truncate">{segment.label}</span>
      </button>
      <SiblingMenu segment={segment} current={path} />
    </>
  );
}

function FoldedSegments({ segments }: { segments: BreadcrumbSegment[] }) {
  const label = translate("browser.showHiddenPathSegments");
  return (
    <DropdownMenu.Root>
      <Tooltip text={label}>
        <DropdownMenu.Trigger asChild>
          <button type="button" aria-label={label} className={cn(crumb, "px-2")} onClick={(event) => event.stopPropagation()}>
            …
          </button>
        </DropdownMenu.Trigger>
      </Tooltip>
      <DropdownMenu.Content>
        <DropdownMenu.Label>{translate("browser.pathSegments")}</DropdownMenu.Label>
        {segments.map((segment) => (
          <DropdownMenu.Item key={segment.key} icon="folder" label={segment.label} onSelect={() => openFolder(segment.path)} />
        ))}
      </DropdownMenu.Content>
    </DropdownMenu.Root>
  );
}

export function Breadcrumbs({ path }: { path: string }) {
  const home = useBrowserStore((state) => state.home);
  const platform = useBrowserStore((state) => state.platform);
  const droppable = useActiveTab()?.location.provider === "local";
  const { list, layout } = useFittedLayout(path, home, platform);
  const shown = [...layout.leading, ...layout.trailing];
  const last = shown[shown.length - 1];
  // Names keep their width while a fold can still make room; only the tightest layout cuts them.
  const item = cn("flex items-center", layout.tightest ? "min-w-0" : "shrink-0");
  if (!layout.home && !shown.length) return <span className="truncate px-1.5 text-md">{path}</span>;
  return (
    <ol ref={list} className="flex min-w-0 items-center overflow-hidden" aria-label={translate("shell.address")}>
      {layout.home && (
        <li className="flex shrink-0 items-center">
          <Tooltip text={layout.home}>
            <button
              type="button"
              className={cn(crumb, "font-mono", layout.homeOnly && "font-semibold text-primary")}
              aria-current={layout.homeOnly ? "location" : undefined}
              data-crumb={layout.home}
              onClick={(event) => {
                event.stopPropagation();
                openFolder(layout.home as string);
              }}
            >
              ~
            </button>
          </Tooltip>
          {!layout.homeOnly && <Icon name="chevronRight" size={10} className="mx-0.5 text-tertiary" />}
        </li>
      )}
      {layout.leading.map((segment) => (
        <li key={segment.key} className={item}>
          <Segment segment={segment} current={segment === last} path={path} droppable={droppable} />
        </li>
      ))}
      {layout.folded.length > 0 && (
        <li className="flex shrink-0 items-center">
          <FoldedSegments segments={layout.folded} />
          <Icon name="chevronRight" size={10} className="mx-0.5 text-tertiary" />
        </li>
      )}
      {layout.trailing.map((segment) => (
        <li key={segment.key} className={item}>
          <Segment segment={segment} current={segment === last} path={path} droppable={droppable} />
        </li>
      ))}
    </ol>
  );
}
