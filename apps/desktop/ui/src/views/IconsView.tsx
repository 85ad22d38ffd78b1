// The icons view: a grid of icons with labels under or beside them, sized by the tab's icon
// size, text size and spacing; with stacks on, one tile per group.

import { useCallback } from "react";
import type { ListingEntry } from "../model/entry";
import { TEXT_STYLE, iconsGeometry } from "../model/geometry";
import { itemInfoLine } from "../model/itemLines";
import type { BrowserTab } from "../model/tab";
import { GridView } from "./GridView";
import { IconCell, type ItemBase } from "./ItemCells";
import { StacksView } from "./StacksView";

const ICON_ROWS_OVERSCAN = 2;

function IconsGrid({ tab, entries, ungrouped }: { tab: BrowserTab; entries: ListingEntry[]; ungrouped?: boolean }) {
  const { iconSize, textSize, gridSpacing, labelPosition, showItemInfo } = tab;
  const layoutFor = useCallback(
    (width: number) => {
      const geometry = iconsGeometry({ iconSize, textSize, gridSpacing, labelPosition, showItemInfo }, width);
      return { ...geometry, overscan: ICON_ROWS_OVERSCAN, pageRowHeight: geometry.cellHeight };
    },
    [iconSize, textSize, gridSpacing, labelPosition, showItemInfo],
  );
  const geometry = iconsGeometry({ iconSize, textSize, gridSpacing, labelPosition, showItemInfo }, 0);
  const text = TEXT_STYLE[textSize];
  const renderCell = (args: ItemBase) => (
    <IconCell
      key={args.entry.id}
      {...args}
      width={geometry.cellWidth}
      height={geometry.cellHeight}
      iconPx={geometry.icon}
      fontPx={text.px}
      lines={text.lines}
      labelRight={labelPosition === "right"}
      info={showItemInfo ? itemInfoLine(args.entry) : null}
    />
  );
  return <GridView tab={tab} entries={entries} testId="icons-view" layoutFor={layoutFor} renderCell={renderCell} ungrouped={ungrouped} />;
}

export function IconsView({ tab, entries }: { tab: BrowserTab; entries: ListingEntry[] }) {
  if (tab.stacks) {
    return (
      <StacksView tab={tab} entries={entries} variant="icons">
        {(stackEntries) => <IconsGrid tab={tab} entries={stackEntries} ungrouped />}
      </StacksView>
    );
  }
  return <IconsGrid tab={tab} entries={entries} />;
}
