// Files dragged in from other programs: the host feeds the page its web view's drop events as
// the page event "tervane-file-drop" ({ type: enter | over | drop | leave, paths, x, y } with
// the position in device pixels).

import { useEffect } from "react";
import { externalDragLeave, externalDragOver, externalDrop } from "./dragEngine";

const FILE_DROP_EVENT = "tervane-file-drop";

interface FileDropFeed {
  type: "enter" | "over" | "drop" | "leave";
  paths?: string[];
  x?: number;
  y?: number;
}

function feedFileDrop(feed: FileDropFeed): void {
  if (feed.type === "leave") {
    externalDragLeave();
    return;
  }
  const ratio = window.devicePixelRatio || 1;
  const x = (feed.x ?? 0) / ratio;
  const y = (feed.y ?? 0) / ratio;
  const paths = feed.paths ?? [];
  if (feed.type === "drop") externalDrop(paths, x, y);
  else externalDragOver(paths, x, y);
}

/** Mounted with the shell among the features' overlays; it draws nothing. */
export function FileDropFeed(): null {
  useEffect(() => {
    const onFeed = (event: Event) => feedFileDrop((event as CustomEvent<FileDropFeed>).detail);
    window.addEventListener(FILE_DROP_EVENT, onFeed);
    return () => window.removeEventListener(FILE_DROP_EVENT, onFeed);
  }, []);
  return null;
}
