// Whether an item is a cloud item or lies in a cloud root, as the store knows now.

import { containingRoot, useProvidersStore } from "../../providers";
import { useBrowserStore } from "../../stores/browserStore";

export function touchesCloud(path: string): boolean {
  const { cloudStatus, cloudRoots } = useProvidersStore.getState();
  return cloudStatus[path]?.cloud === true || containingRoot(path, cloudRoots, useBrowserStore.getState().platform) !== undefined;
}
