// A place that was renamed where it lives (a tag): the tabs that show it, their histories and
// the recently closed tabs take the new name, and a tab showing it now takes the new title.

import { tabTitle, type Location, type Provider } from "./locations";
import type { HistoryEntry } from "./tab";

interface ShowsPlaces {
  title: string;
  location: Location;
  history: HistoryEntry[];
}

/** The new display of each renamed place, by its path. */
export type PlaceNames = ReadonlyMap<string, string>;

function renamed(location: Location, provider: Provider, names: PlaceNames): Location {
  if (location.provider !== provider) return location;
  const display = names.get(location.path);
  return display === undefined || display === location.display ? location : { ...location, display };
}

/** The record with the new names, or the same record when none of its places was renamed. */
export function withPlaceNames<T extends ShowsPlaces>(record: T, provider: Provider, names: PlaceNames): T {
  const location = renamed(record.location, provider, names);
  let historyChanged = false;
  const history = record.history.map((entry) => {
    const moved = renamed(entry.location, provider, names);
    if (moved === entry.location) return entry;
    historyChanged = true;
    return { ...entry, location: moved };
  });
  if (location === record.location && !historyChanged) return record;
  return { ...record, location, history, title: location === record.location ? record.title : tabTitle(location) };
}
