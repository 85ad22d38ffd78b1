// After a job ends, the open views that show what it touched reload, keeping their selection
// and adding nothing to the recent places; tag views, and a folder that received created items,
// select them.

import type { OperationJob } from "../../ipc/generated/records";
import { parentPath, pathsEqual } from "../../model/paths";
import { useBrowserStore } from "../../stores/browserStore";

const TRASH_KINDS = new Set<OperationJob["kind"]>(["trash", "restore", "deleteFromTrash", "emptyTrash"]);

/** The folders a finished job changed: parents of its created paths and sources, and of a restore's destinations. */
export function affectedFolders(job: OperationJob, platform: string): string[] {
  const paths = [...job.createdPaths, ...job.sources];
  if (job.kind === "restore") for (const item of job.items) if (item.destination) paths.push(item.destination);
  const folders: string[] = [];
  for (const path of paths) {
    const parent = parentPath(path, platform);
    if (parent && !folders.some((folder) => pathsEqual(folder, parent, platform))) folders.push(parent);
  }
  return folders;
}

export const touchesTrash = (job: OperationJob): boolean => TRASH_KINDS.has(job.kind) || job.origin !== "user";

export function refreshViewsAfter(job: OperationJob): void {
  const store = useBrowserStore.getState();
  const { platform } = store;
  const within = (folders: string[], path: string) => folders.some((folder) => pathsEqual(folder, path, platform));
  const affected = affectedFolders(job, platform);
  const createdParents = job.createdPaths.map((path) => parentPath(path, platform));
  for (const tab of store.tabs) {
    const { provider, path } = tab.location;
    if (provider === "trash") {
      if (touchesTrash(job)) void store.loadTab(tab.id, { preserveSelection: true, recordRecent: false });
      continue;
    }
    if (provider === "tag") {
      void store.loadTab(tab.id, { preserveSelection: true, recordRecent: false, selectAfterLoads: job.createdPaths });
      continue;
    }
    if (provider !== "local") continue;
    const showsDestination = job.destination !== undefined && pathsEqual(job.destination, path, platform);
    const showsCreatedParent = within(createdParents, path);
    if (!showsDestination && !showsCreatedParent && !within(affected, path)) continue;
    const select = (showsDestination || showsCreatedParent) && job.createdPaths.length ? job.createdPaths : undefined;
    void store.loadTab(tab.id, { preserveSelection: true, loadMemory: false, recordRecent: false, selectAfterLoads: select });
  }
}
