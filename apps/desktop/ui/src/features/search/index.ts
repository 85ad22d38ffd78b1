// Search: the box of the command bar, the search and smart-folder tabs with their results
// view, and the window's search state that the smart folders, the gallery and the Search
// settings page share.

import type { FeatureModule } from "../../actions/features";
import { loadSearchTab, loadSmartFolderTab } from "./loadSearch";
import { searchMessages } from "./messages";
import { SearchResultsView } from "./SearchResultsView";
import { SearchStart } from "./SearchStart";

export const searchFeature: FeatureModule = {
  id: "search",
  messages: searchMessages,
  panels: [
    { slot: "tab:search", component: SearchResultsView },
    { slot: "tab:smart-folder", component: SearchResultsView },
  ],
  overlays: [SearchStart],
  loaders: [
    { provider: "search", load: loadSearchTab },
    { provider: "smart-folder", load: loadSmartFolderTab },
  ],
};

export { SearchBox } from "./SearchBox";
export { queryProblem } from "./grammar/query";
export { trimBlanks } from "./grammar/text";
export { FILTER_FIELDS, filterToken, withToken } from "./queryTerms";
export { beginLoad, endLoad, errorText, waiting } from "./loadSearch";
export { resultEntries } from "./resultEntries";
export { refreshVirtualTabs } from "./SearchStart";
export { stopSearch } from "./searchTabs";
export * as searchState from "./searchStore";
export { useSearchStore, type EditorRequest } from "./searchStore";
