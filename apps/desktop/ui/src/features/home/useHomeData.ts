// What the Home page reads from the back end beyond the browser state: the drive overview, the
// cloud roots, the tags, the recent searches and the index status. Each is asked once when the
// page shows; one that fails leaves its card empty.

import { useEffect, useState } from "react";
import { api } from "../../ipc/api";
import type { CloudRoot, DriveInfo, IndexStatus, RecentSearch, TagEntry } from "../../ipc/generated/records";

interface HomeData {
  drives: DriveInfo[];
  cloudRoots: CloudRoot[];
  tags: TagEntry[];
  searches: RecentSearch[];
  index: IndexStatus | null;
}

const NOTHING: HomeData = { drives: [], cloudRoots: [], tags: [], searches: [], index: null };

export function useHomeData(): HomeData {
  const [data, setData] = useState(NOTHING);
  useEffect(() => {
    let live = true;
    const fill = <K extends keyof HomeData>(key: K, request: Promise<HomeData[K]>) =>
      request.then(
        (value) => live && setData((current) => ({ ...current, [key]: value })),
        () => undefined,
      );
    void fill(
      "drives",
      api.get_computer_overview().then((overview) => overview.drives),
    );
    void fill("cloudRoots", api.get_cloud_roots());
    void fill("tags", api.list_tags());
    void fill("searches", api.list_recent_searches());
    void fill("index", api.get_index_status());
    return () => {
      live = false;
    };
  }, []);
  return data;
}
