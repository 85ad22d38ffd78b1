// The tiles view: a 48 px icon beside the name and the first two content lines, in as many
// columns as fit; with stacks on, one tile per group.

import type { ListingEntry } from "../model/entry";
import { TILE_HEIGHT, tilesGeometry } from "../model/geometry";
import { contentLines } from "../model/itemLines";
import type { BrowserTab } from "../model/tab";
import { GridView, type GridLayout } from "./GridView";
import { TileCell, type ItemBase } from "./ItemCells";
import { StacksView } from "./StacksView";

const TILE_ROWS_OVERSCAN = 3;
const TILE_GAP = 12;
const TILE_PADDING = 12;
/** PageUp and PageDown count screens in rows of this height. */
const TILE_PAGE_ROW_PX = 72;

function tilesLayout(width: number): GridLayout {
  const geometry = tilesGeometry(width);
  return {
    columns: geometry.columns,
    cellWidth: geometry.tileWidth,
    rowPitch: geometry.rowPitch,
    padding: TILE_PADDING,
    gap: TILE_GAP,
    overscan: TILE_ROWS_OVERSCAN,
    pageRowHeight: TILE_PAGE_ROW_PX,
  };
}

function TilesGrid({ tab, entries, ungrouped }: { tab: BrowserTab; entries: ListingEntry[]; ungrouped?: boolean }) {
  const renderCell = (args: ItemBase, layout: GridLayout) => (
    <TileCell key={args.entry.id} {...args} width={layout.cellWidth} height={TILE_HEIGHT} lines={contentLines(args.entry)} />
  );
  return <GridView tab={tab} entries={entries} testId="tiles-view" layoutFor={tilesLayout} renderCell={renderCell} ungrouped={ungrouped} />;
}

export function TilesView({ tab, entries }: { tab: BrowserTab; entries: ListingEntry[] }) {
  if (tab.stacks) {
    return (
      <StacksView tab={tab} entries={entries} variant="tiles">
        {(stackEntries) => <TilesGrid tab={tab} entries={stackEntries} ungrouped />}
      </StacksView>
    );
  }
  return <TilesGrid tab={tab} entries={entries} />;
}
