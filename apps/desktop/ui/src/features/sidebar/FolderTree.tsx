// A folder tree: top nodes (drives or roots) that expand into their sub-folders, loaded once per
// node as it opens. Only the rows in view are drawn, so a folder of thousands of sub-folders
// stays quick. It is a tree for assistive technology: one row takes the focus at a time, the
// arrows move and open, Home and End jump, and typed letters find the next folder by name.

import { useVirtualizer } from "@tanstack/react-virtual";
import { useEffect, useLayoutEffect, useMemo, useRef, useState, type KeyboardEvent, type MouseEvent } from "react";
import { translate } from "../../i18n/translate";
import { pathsEqual } from "../../model/paths";
import { cn } from "../../ui/cn";
import { Spinner } from "../../ui/Feedback";
import { Icon } from "../../ui/Icon";
import { CapacityBar } from "../this-pc";
import { ancestorsOf, treeRows, typeAheadMatch, type TreeRoot, type TreeRow } from "./folderTree";
import { useFolderTree } from "./useFolderTree";

const ROW_HEIGHT = 28;
const OVERSCAN = 10;
const TYPE_AHEAD_MS = 700;
const indent = (depth: number) => 6 + 14 * depth;

interface FolderTreeProps {
  label: string;
  roots: readonly TreeRoot[];
  platform: string;
  showHidden: boolean;
  /** The folder shown now: highlighted and selected. */
  selectedPath: string | null;
  /** Whenever it changes, the tree opens every folder above it. */
  revealPath?: string | null;
  /** A new value forgets the loaded children and asks for them again. */
  generation?: number;
  onOpen: (path: string) => void;
  onOpenInNewTab?: (path: string) => void;
  /** Attributes a folder row carries, such as the marks of a drop target. */
  rowMarks?: (path: string, label: string) => Record<string, string>;
  /** The tallest the tree grows before it scrolls, when it scrolls by itself. */
  maxHeight?: number;
  /** A scrolling ancestor the tree scrolls with instead of a box of its own (the sidebar's). */
  scrollParent?: () => HTMLElement | null;
  /**
   * While set, a new selected or revealed folder neither scrolls nor opens the tree: during a drag the
   * folders that spring open and back move the rows under the pointer otherwise.
   */
  holdStill?: boolean;
}

type NodeRow = Extract<TreeRow, { kind: "node" }>;

export function FolderTree({
  label,
  roots,
  platform,
  showHidden,
  selectedPath,
  revealPath,
  generation,
  onOpen,
  onOpenInNewTab,
  rowMarks,
  maxHeight = 480,
  scrollParent,
  holdStill = false,
}: FolderTreeProps) {
  const tree = useFolderTree(showHidden, generation);
  const rows = useMemo(() => treeRows(roots, tree), [roots, tree]);
  const scrollRef = useRef<HTMLDivElement>(null);
  const [offset, setOffset] = useState(0);
  const [focused, setFocused] = useState<string | null>(null);
  const typed = useRef({ text: "", at: 0 });
  const moved = useRef(false);
  const same = (a: string | null, b: string) => a !== null && pathsEqual(a, b, platform);
  const selectedIndex = rows.findIndex((row) => row.kind === "node" && same(selectedPath, row.path));
  const focusIndex = Math.max(
    0,
    rows.findIndex((row) => row.path === focused),
  );
  const tabStop = focused !== null && rows.some((row) => row.path === focused) ? focusIndex : Math.max(0, selectedIndex);

  const virtualizer = useVirtualizer({
    count: rows.length,
    getScrollElement: () => scrollParent?.() ?? scrollRef.current,
    estimateSize: () => ROW_HEIGHT,
    overscan: OVERSCAN,
    initialRect: { width: 240, height: maxHeight },
    scrollMargin: offset,
    getItemKey: (index) => rows[index].path,
  });

  // Where the tree starts inside the scrolling ancestor; what lies above it moves as sections open and close.
  useLayoutEffect(() => {
    const parent = scrollParent?.();
    const own = scrollRef.current;
    if (!parent || !own) return undefined;
    const measure = () => setOffset(own.getBoundingClientRect().top - parent.getBoundingClientRect().top + parent.scrollTop);
    measure();
    const observer = new ResizeObserver(measure);
    for (const child of parent.children) observer.observe(child);
    return () => observer.disconnect();
  }, [scrollParent]);

  const { expand } = tree;
  useEffect(() => {
    if (revealPath && !holdStill) expand(ancestorsOf(revealPath, platform));
    // Only a new folder to reveal opens the tree, not the end of a hold.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [revealPath, platform, expand]);
  useEffect(() => {
    if (selectedIndex >= 0 && !holdStill) virtualizer.scrollToIndex(selectedIndex, { align: "auto" });
    // Only a new selection (or its row appearing) scrolls; not every change of the rows.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [selectedIndex]);
  useEffect(() => {
    if (!moved.current || focused === null) return;
    moved.current = false;
    const rowsDrawn = scrollRef.current?.querySelectorAll<HTMLElement>("[data-tree-path]") ?? [];
    [...rowsDrawn].find((element) => element.dataset.treePath === focused)?.focus();
  });

  const focusRow = (index: number) => {
    const row = rows[index];
    if (!row) return;
    moved.current = true;
    virtualizer.scrollToIndex(index, { align: "auto" });
    setFocused(row.path);
  };
  const toggle = (row: NodeRow) => (row.expanded ? tree.collapse(row.path) : tree.expand([row.path]));

  const onKeyDown = (event: KeyboardEvent, index: number) => {
    const row = rows[index];
    const node = row.kind === "node" ? row : null;
    const parentIndex = () => rows.findIndex((other) => other.path === row.parent);
    const keys: Record<string, () => void> = {
      ArrowDown: () => focusRow(Math.min(rows.length - 1, index + 1)),
      ArrowUp: () => focusRow(Math.max(0, index - 1)),
      Home: () => focusRow(0),
      End: () => focusRow(rows.length - 1),
      ArrowRight: () => {
        if (!node || node.state === "empty") return;
        if (!node.expanded) tree.expand([node.path]);
        else if (rows[index + 1]?.parent === node.path) focusRow(index + 1);
      },
      ArrowLeft: () => {
        if (node?.expanded) tree.collapse(node.path);
        else if (row.parent !== null) focusRow(parentIndex());
      },
      Enter: () => node && onOpen(node.path),
    };
    const action = keys[event.key];
    if (action) {
      event.preventDefault();
      event.stopPropagation();
      action();
      return;
    }
    if (event.key.length === 1 && !event.ctrlKey && !event.altKey && !event.metaKey && event.key.trim()) {
      const now = event.timeStamp;
      const text = now - typed.current.at < TYPE_AHEAD_MS ? typed.current.text + event.key : event.key;
      typed.current = { text, at: now };
      // A longer prefix may still match the row it started on.
      const found = typeAheadMatch(rows, text.length > 1 ? index - 1 : index, text);
      if (found >= 0) focusRow(found);
    }
  };

  const onAuxClick = (event: MouseEvent, path: string) => {
    if (event.button === 1 && onOpenInNewTab) {
      event.preventDefault();
      onOpenInNewTab(path);
    }
  };

  const ownBox = scrollParent === undefined;
  const height = ownBox ? Math.min(maxHeight, rows.length * ROW_HEIGHT) : undefined;
  return (
    <div ref={scrollRef} className={ownBox ? "overflow-y-auto" : undefined} style={{ height }} data-testid="folder-tree">
      <div role="tree" aria-label={label} className="relative w-full" style={{ height: virtualizer.getTotalSize() }}>
        {virtualizer.getVirtualItems().map((item) => {
          const row = rows[item.index];
          const style = { top: item.start - virtualizer.options.scrollMargin, height: ROW_HEIGHT, paddingLeft: indent(row.depth) };
          if (row.kind === "empty") {
            return (
              <div key={item.key} role="none" className="absolute inset-x-0 flex items-center pl-6 text-sm text-tertiary" style={style}>
                <span className="pl-6">{translate("browser.noSubfolders")}</span>
              </div>
            );
          }
          const selected = item.index === selectedIndex;
          const name = row.label;
          return (
            <div
              key={item.key}
              role="treeitem"
              aria-level={row.depth + 1}
              aria-expanded={row.state === "empty" ? undefined : row.expanded}
              aria-selected={selected}
              aria-label={name}
              tabIndex={item.index === tabStop ? 0 : -1}
              data-tree-path={row.path}
              data-sidebar-tree-row=""
              {...(rowMarks?.(row.path, name) ?? {})}
              title={row.path}
              className={cn(
                "absolute inset-x-0 flex cursor-default items-center gap-1 rounded-md pr-2 text-md text-primary outline-none",
                "hover:bg-hover focus-visible:ring-2 focus-visible:ring-accent",
                selected && "bg-accent-soft font-medium text-accent hover:bg-accent-soft",
              )}
              style={style}
              onClick={() => onOpen(row.path)}
              onAuxClick={(event) => onAuxClick(event, row.path)}
              onFocus={() => setFocused(row.path)}
              onKeyDown={(event) => onKeyDown(event, item.index)}
            >
              <button
                type="button"
                tabIndex={-1}
                aria-label={translate(row.expanded ? "browser.sideViews.collapse" : "browser.sideViews.expand", { name })}
                className="flex size-6 shrink-0 items-center justify-center rounded-sm text-tertiary hover:text-secondary"
                onClick={(event) => {
                  event.stopPropagation();
                  toggle(row);
                }}
              >
                {row.state === "loading" ? <Spinner /> : row.state === "empty" ? null : <Icon name={row.expanded ? "chevronDown" : "chevronRight"} size={14} />}
              </button>
              <Icon name={row.root ? "drive" : "folder"} className={cn("shrink-0", selected ? "text-accent" : "text-secondary")} />
              <span className="min-w-0 flex-1 truncate">{name}</span>
              {row.root?.drive && (row.root.drive.totalBytes ?? 0) > 0 && (
                <span className="w-8 shrink-0">
                  <CapacityBar drive={row.root.drive} />
                </span>
              )}
            </div>
          );
        })}
      </div>
    </div>
  );
}
