// Whether an item is a cloud item or lies in a cloud root, as the store knows now.

import type { CloudFileStatus, CloudRoot } from "../../ipc/generated/records";
import { containingRoot, useProvidersStore } from "../../providers";
import { useBrowserStore } from "../../stores/browserStore";

interface CloudKnowledge {
  cloudStatus: Record<string, CloudFileStatus>;
  cloudRoots: readonly CloudRoot[];
}

const touches = (known: CloudKnowledge, path: string, platform: string) =>
  known.cloudStatus[path]?.cloud === true || containingRoot(path, known.cloudRoots, platform) !== undefined;

export const touchesCloud = (path: string): boolean => touches(useProvidersStore.getState(), path, useBrowserStore.getState().platform);

/** Whether any of the paths touches the cloud, following the store. */
export function useAnyTouchesCloud(paths: readonly string[]): boolean {
  const platform = useBrowserStore((state) => state.platform);
  return useProvidersStore((state) => paths.some((path) => touches(state, path, platform)));
}
