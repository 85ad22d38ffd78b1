// Whether all, some or none of the paths carry a tag, from how many of them carry it, and the
// counts asked of the back end for a set of paths.

import { useEffect, useState } from "react";
import { api } from "../../ipc/api";

export type Carried = "all" | "some" | "none";

export function carriedState(carrying: number, paths: number): Carried {
  if (carrying <= 0 || paths <= 0) return "none";
  return carrying >= paths ? "all" : "some";
}

/** How many of the paths carry each tag, by tag id; asked on mount, when the paths change and on `reload`. */
export function useCarried(paths: readonly string[]) {
  const [carried, setCarried] = useState<Map<string, number>>(new Map());
  const [asked, setAsked] = useState(0);
  useEffect(() => {
    if (!paths.length) return;
    let current = true;
    void api
      .get_tags_for_paths({ paths: [...paths] })
      .then((answer) => {
        const counts = new Map<string, number>();
        for (const tags of Object.values(answer)) for (const tag of tags) counts.set(tag.id, (counts.get(tag.id) ?? 0) + 1);
        if (current) setCarried(counts);
      })
      .catch(() => undefined);
    return () => {
      current = false;
    };
  }, [paths, asked]);
  return { carried, reload: () => setAsked((count) => count + 1) };
}
