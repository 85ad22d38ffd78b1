// F5 and the command bar's Refresh on the hub pages: the Computer page reloads its overview,
// roots and discovery; the Network page runs a forced discovery.

import { useEffect } from "react";
import { registerAction } from "../../actions/registry";
import { useProvidersStore } from "../../providers";
import { useBrowserStore } from "../../stores/browserStore";
import { refreshComputerLocation } from "./ThisPcPage";

export function HubRefresh() {
  useEffect(
    () =>
      registerAction("refreshOverview", {
        run: (target) => {
          const provider = useBrowserStore.getState().tab(target.tabId)?.location.provider;
          if (provider === "computer") refreshComputerLocation();
          else void useProvidersStore.getState().discoverNetwork(true);
        },
      }),
    [],
  );
  return null;
}
