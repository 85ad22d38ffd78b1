// A selection's cloud provider actions: loading them (a late answer to an older request is
// dropped), running one, and telling the share-type ones apart.

import { useCallback, useEffect, useState } from "react";
import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import type { CloudAction } from "../../ipc/generated/records";
import { localLocation } from "../../model/locations";
import { useProvidersStore } from "../../providers";
import { notices } from "../../services/notices";
import { useBrowserStore } from "../../stores/browserStore";

// The provider's shell verb changes the file's state a moment after it answers.
const LISTING_REFRESH_DELAY_MS = 250;

/** Runs one action; answers whether it ran. Actions without their command id or target do nothing. */
export async function invokeCloudAction(paths: readonly string[], action: CloudAction): Promise<boolean> {
  try {
    if (action.kind === "shell" && action.commandId !== undefined) {
      await api.invoke_shell_context_menu({ paths: [...paths], backgroundDir: null, commandId: action.commandId });
      await useProvidersStore.getState().loadCloudStatuses(paths);
      setTimeout(() => {
        const browser = useBrowserStore.getState();
        if (browser.activeTabId) void browser.refresh(browser.activeTabId);
      }, LISTING_REFRESH_DELAY_MS);
    } else if (action.kind === "open-folder" && action.target) {
      const browser = useBrowserStore.getState();
      if (browser.activeTabId) await browser.navigate(browser.activeTabId, localLocation(action.target), { recordRecent: true });
    } else if (action.kind === "open-web" && action.target) {
      await api.open_external_url({ url: action.target });
    }
    return true;
  } catch (failure) {
    notices.getState().pushError(normalizeError(failure));
    return false;
  }
}

const SHARE_LABEL = /^(share|copy\s*link|link)$/i;
const SHARE_ID = /^(share|copy-link|link)$/i;

export const isShareAction = (action: CloudAction): boolean => SHARE_LABEL.test(action.label) || SHARE_ID.test(action.id);

interface CloudActionsState {
  actions: CloudAction[];
  loading: boolean;
  error: string | null;
  reload: () => void;
}

export function useCloudActions(paths: readonly string[], enabled: boolean): CloudActionsState {
  const key = [...paths].filter(Boolean).sort().join("\n");
  const [version, setVersion] = useState(0);
  const request = enabled && key ? `${version}|${key}` : "";
  const [answer, setAnswer] = useState<{ request: string; actions: CloudAction[]; error: string | null }>({ request: "", actions: [], error: null });
  useEffect(() => {
    if (!request) return;
    // A newer request ends this one's effect: its late answer is dropped.
    let current = true;
    api.get_cloud_actions({ paths: request.slice(request.indexOf("|") + 1).split("\n") }).then(
      (actions) => current && setAnswer({ request, actions, error: null }),
      (failure: unknown) => current && setAnswer({ request, actions: [], error: normalizeError(failure).message }),
    );
    return () => {
      current = false;
    };
  }, [request]);
  const reload = useCallback(() => setVersion((value) => value + 1), []);
  if (!request) return { actions: [], loading: false, error: null, reload };
  const loading = answer.request !== request;
  return { actions: answer.actions, loading, error: loading ? null : answer.error, reload };
}
