// A consumer's view of one preview slot: it asks for the target whenever it changes, gives the
// slot up when the target goes or the consumer unmounts, and reads the slot or the cache.

import { useEffect } from "react";
import type { PreviewDocument } from "../../ipc/generated/records";
import { previewKey, type PreviewTarget, type SlotName } from "./previewStore";
import { previews, usePreviews } from "./windowPreviews";

export interface SlotView {
  status: "idle" | "loading" | "ready" | "error";
  document: PreviewDocument | null;
  error: string | null;
  key: string | null;
}

export function usePreviewSlot(slot: SlotName, target: PreviewTarget | null, options: { enabled?: boolean; debounceMs?: number } = {}): SlotView {
  const enabled = options.enabled ?? true;
  const debounceMs = options.debounceMs ?? 0;
  const path = target?.path;
  const modifiedMs = target?.modifiedMs;
  const size = target?.size;
  useEffect(() => {
    if (path === undefined || !enabled) previews.getState().clearSlot(slot);
    else previews.getState().requestPreview(slot, { path, modifiedMs, size }, { debounceMs, enabled: true });
  }, [slot, path, modifiedMs, size, debounceMs, enabled]);
  useEffect(() => () => previews.getState().clearSlot(slot), [slot]);

  const key = target ? previewKey(target) : null;
  const state = usePreviews((store) => store.slots[slot]);
  const cached = usePreviews((store) => (key ? store.cache[key] : undefined));
  if (!key) return { status: "idle", document: null, error: null, key: null };
  if (state?.key === key) return { status: state.status, document: state.document ?? cached ?? null, error: state.error, key };
  if (cached) return { status: "ready", document: cached, error: null, key };
  return { status: "loading", document: null, error: null, key };
}
