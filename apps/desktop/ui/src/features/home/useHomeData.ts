// What the Home page shows beyond the browser state: the drives and cloud roots of the window's
// providers store, the recent searches and index status of its search state, and the tags of
// its tags store, asked again whenever the page shows so that their counts are current.

import { useEffect } from "react";
import type { CloudRoot, DriveInfo, IndexStatus, RecentSearch, TagEntry } from "../../ipc/generated/records";
import { useProvidersStore } from "../../providers";
import { useTags } from "../../stores/tagsStore";
import { searchState, useSearchStore } from "../search";

interface HomeData {
  drives: DriveInfo[];
  cloudRoots: CloudRoot[];
  tags: TagEntry[];
  searches: RecentSearch[];
  index: IndexStatus | null;
}

const NO_DRIVES: DriveInfo[] = [];

export function useHomeData(): HomeData {
  const drives = useProvidersStore((state) => state.overview?.drives ?? NO_DRIVES);
  const cloudRoots = useProvidersStore((state) => state.cloudRoots);
  const searches = useSearchStore((state) => state.recentSearches);
  const status = useSearchStore((state) => state.indexStatus);
  const progress = useSearchStore((state) => state.indexProgress);
  const tags = useTags(true);

  useEffect(() => {
    const providers = useProvidersStore.getState();
    if (!providers.initialized) void providers.initialize();
    else if (!providers.overview && !providers.overviewLoading) void providers.loadOverview(true);
    void searchState.startSearchState();
  }, []);

  const index = status && { ...status, progress: progress ?? status.progress };
  return { drives, cloudRoots, tags, searches, index };
}
