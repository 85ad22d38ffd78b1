// The status bar's summary of the active tab: counts, selection and its size, or the page's
// own line.

import type { ListingEntry } from "../model/entry";
import type { Provider } from "../model/locations";
import { formatBytes, formatNumber, translateCount } from "../i18n/format";
import { translate } from "../i18n/translate";

const SEPARATOR = " · ";
const COUNTED = new Set<Provider>(["local", "tag", "archive"]);

export interface SummaryInput {
  provider: Provider | null;
  loading: boolean;
  failed: boolean;
  visible: readonly ListingEntry[];
  selection: readonly string[];
  folderSizes: Readonly<Record<string, number>>;
  driveCount: number;
  cloudCount: number;
  networkCount: number;
}

interface Summary {
  text: string;
  /** One folder selected whose size is not known yet: the bar offers to compute it. */
  sizeUnknownFolder?: string;
}

const isFolder = (entry: ListingEntry) => entry.kind === "folder";

function entrySize(entry: ListingEntry, folderSizes: Readonly<Record<string, number>>): number {
  return isFolder(entry) ? (folderSizes[entry.id] ?? 0) : (entry.size ?? 0);
}

function countedSummary(input: SummaryInput): Summary {
  const items = translateCount("browser.status.items", input.visible.length);
  // Nothing selected: no pass over a large folder's list on every redraw.
  if (!input.selection.length) return { text: items };
  const chosen = new Set(input.selection);
  const selected = input.visible.filter((entry) => chosen.has(entry.id));
  if (!selected.length) return { text: items };
  if (selected.length === 1 && isFolder(selected[0])) {
    const known = input.folderSizes[selected[0].id];
    if (known === undefined) return { text: items, sizeUnknownFolder: selected[0].id };
    return { text: `${items}${SEPARATOR}${formatBytes(known)}` };
  }
  const total = selected.reduce((sum, entry) => sum + entrySize(entry, input.folderSizes), 0);
  const count = translate("browser.status.selected", { count: formatNumber(selected.length) });
  const size = total > 0 ? ` (${formatBytes(total)})` : "";
  return { text: `${items}${SEPARATOR}${count}${size}` };
}

export function statusSummary(input: SummaryInput): Summary {
  if (input.provider === null) return { text: translate("status.itemsPlaceholder") };
  if (input.failed) return { text: translate("browser.status.error") };
  if (input.loading && !input.visible.length) return { text: translate("browser.status.loading") };
  if (COUNTED.has(input.provider)) return countedSummary(input);
  switch (input.provider) {
    case "home":
      return { text: translate("browser.status.home") };
    case "computer":
      return {
        text: translate("computer.statusSummary", { drives: formatNumber(input.driveCount), cloud: formatNumber(input.cloudCount) }),
      };
    case "network":
      return { text: translateCount("network.statusSummary", input.networkCount) };
    case "trash": {
      const items = translateCount("trash.statusSummary", input.visible.length);
      const selected = input.selection.length ? `${SEPARATOR}${translate("browser.status.selected", { count: formatNumber(input.selection.length) })}` : "";
      return { text: `${items}${selected}` };
    }
    case "recents":
      return { text: translate("browser.status.recents") };
    default:
      // Search results, smart folders and the gallery list items as a folder does.
      return countedSummary(input);
  }
}
