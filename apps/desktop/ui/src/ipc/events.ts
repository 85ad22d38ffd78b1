// Subscriptions to back-end events. Inside the shell the host is asked to listen with a
// registered callback; outside it there are no back-end events and nothing is subscribed.

import { isInsideShell, registerCallback, unregisterCallback } from "../bridge/host";
import { sendToBackend } from "../bridge/transport";
import { reportUiError } from "./reporting";

type Unlisten = () => void;

interface EventMessage<T> {
  event: string;
  id: number;
  payload: T;
}

const nothingToRelease: Unlisten = () => undefined;

/** Events whose listen has failed: each is logged the first time only, not at every subscription. */
// Process-wide on purpose: it only quiets repeated log lines.
const failedListens = new Set<string>();

export async function listenEvent<T>(event: string, handler: (payload: T) => void, targetLabel?: string): Promise<Unlisten> {
  if (!isInsideShell()) return nothingToRelease;
  const callbackId = registerCallback((message) => handler((message as EventMessage<T>).payload));
  let eventId: number;
  try {
    eventId = (await sendToBackend("plugin:event|listen", {
      event,
      target: targetLabel ?? null,
      handler: callbackId,
    })) as number;
  } catch (error) {
    unregisterCallback(callbackId);
    if (!failedListens.has(event)) {
      failedListens.add(event);
      reportUiError("events", error, `listen ${event}`);
    }
    return nothingToRelease;
  }
  return () => {
    unregisterCallback(callbackId);
    sendToBackend("plugin:event|unlisten", { event, eventId }).catch(() => undefined);
  };
}

/**
 * A subscription owned by something that may go away before the host has answered: the
 * returned dispose function can be called at once, and releases the subscription as soon as
 * it arrives.
 */
export function subscribeEvent<T>(event: string, handler: (payload: T) => void, targetLabel?: string): () => void {
  let disposed = false;
  let unlisten: Unlisten | undefined;
  void listenEvent(event, handler, targetLabel).then((release) => {
    if (disposed) release();
    else unlisten = release;
  });
  return () => {
    disposed = true;
    unlisten?.();
    unlisten = undefined;
  };
}
