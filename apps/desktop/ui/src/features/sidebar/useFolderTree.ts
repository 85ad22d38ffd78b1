// The folder tree's state: which nodes are expanded, the child folders known per node and the
// loads in flight. Each node's children are asked for once, when it is first expanded; a
// change of `showHidden` or of `generation` (a refresh) forgets them and asks again for every
// node that had been loaded. A failed load counts as no subfolders.

import { useCallback, useEffect, useRef, useState } from "react";
import { api } from "../../ipc/api";
import type { ChildFolder } from "../../ipc/generated/records";
import type { TreeFacts } from "./folderTree";

interface FolderTreeState extends TreeFacts {
  expand: (paths: readonly string[]) => void;
  collapse: (path: string) => void;
}

const withKey = <K, V>(map: ReadonlyMap<K, V>, key: K, value: V) => new Map(map).set(key, value);
const without = <T>(set: ReadonlySet<T>, item: T) => {
  const next = new Set(set);
  next.delete(item);
  return next;
};

export function useFolderTree(showHidden: boolean, generation = 0): FolderTreeState {
  const [expanded, setExpanded] = useState<ReadonlySet<string>>(() => new Set());
  const [children, setChildren] = useState<ReadonlyMap<string, readonly ChildFolder[]>>(() => new Map());
  const [loading, setLoading] = useState<ReadonlySet<string>>(() => new Set());
  // Answers to an older round (before a refresh or a change of showHidden) are dropped.
  const round = useRef(0);
  const asked = useRef(new Set<string>());

  const load = useCallback(
    (path: string) => {
      if (asked.current.has(path)) return;
      asked.current.add(path);
      const mine = round.current;
      setLoading((current) => new Set(current).add(path));
      void api
        .list_child_folders({ path, showHidden })
        .catch((): ChildFolder[] => [])
        .then((folders) => {
          if (round.current !== mine) return;
          setChildren((current) => withKey(current, path, folders));
          setLoading((current) => without(current, path));
        });
    },
    [showHidden],
  );

  const firstRound = useRef(true);
  useEffect(() => {
    if (firstRound.current) {
      firstRound.current = false;
      return;
    }
    round.current += 1;
    const loaded = [...asked.current];
    asked.current = new Set();
    setChildren(new Map());
    setLoading(new Set());
    for (const path of loaded) load(path);
  }, [load, generation]);

  const expand = useCallback(
    (paths: readonly string[]) => {
      setExpanded((current) => new Set([...current, ...paths]));
      for (const path of paths) load(path);
    },
    [load],
  );
  const collapse = useCallback((path: string) => setExpanded((current) => without(current, path)), []);
  return { expanded, children, loading, expand, collapse };
}
