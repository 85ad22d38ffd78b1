// The folders the window shows, for the back end's watcher. Outside the shell nothing watches,
// and a failure goes to the console only: the view stays as it is.

import { isInsideShell } from "../bridge/host";
import { api } from "./api";
import { IpcError } from "./errors";

export async function setWatchedPaths(windowLabel: string, paths: string[]): Promise<void> {
  if (!isInsideShell()) return;
  try {
    await api.set_watched_paths({ windowLabel, paths });
  } catch (error) {
    console.error("set_watched_paths failed", error instanceof IpcError ? error.envelope : error);
  }
}
