// The window's nearby pieces that live as long as it: the settings port of the store, the event
// subscription, the first status and job list, the "sendNearby" action and the dialog.

import { useEffect } from "react";
import { registerAction } from "../../actions/registry";
import { subscribeEvent } from "../../ipc/events";
import { connectNearbySettings, useNearbyStore } from "../../nearby/nearbyStore";
import type { NearbyEvent } from "../../nearby/nearbyRules";
import { useSettingsStore } from "../../stores/settingsStore";
import { NearbyDialog } from "./NearbyDialog";

const NEARBY_EVENT = "nearby-event";
const WINDOW_NEARBY_EVENT = "tervane-nearby-event";

function useNearbyWindow(): void {
  useEffect(() => {
    connectNearbySettings({
      refresh: () => useSettingsStore.getState().refresh(),
      mutate: (edit) => useSettingsStore.getState().mutate(edit),
    });
    const handle = (event: NearbyEvent) => useNearbyStore.getState().handleEvent(event);
    const fromWindow = (event: Event) => handle((event as CustomEvent<NearbyEvent>).detail);
    window.addEventListener(WINDOW_NEARBY_EVENT, fromWindow);
    const release = subscribeEvent<NearbyEvent>(NEARBY_EVENT, handle);
    const store = useNearbyStore.getState();
    void store.refreshStatus();
    void store.loadJobs();
    // An empty selection opens nothing.
    const unregister = registerAction("sendNearby", { run: (target) => target.paths.length > 0 && useNearbyStore.getState().openPanel(target.paths) });
    return () => {
      window.removeEventListener(WINDOW_NEARBY_EVENT, fromWindow);
      release();
      unregister();
    };
  }, []);
}

export function NearbyHost() {
  useNearbyWindow();
  return <NearbyDialog />;
}
