// The seam between the page and whichever desktop host shows it (the GTK window or the
// loopback test host). The host provides `__TERVANE_HOST__` before the page's scripts run;
// the page provides `__TERVANE_PAGE__`, through which the host hands over events and
// channel messages.
//
// What a host implements:
// - `invoke(command, args)`: args is plain JSON. Application commands go to the dispatcher;
//   names of the form "plugin:<service>|<operation>" are the host's own:
//     plugin:event|listen {event, target: label | null, handler: callbackId} -> eventId
//     plugin:event|unlisten {event, eventId} -> null
//     plugin:window|<operation> acts on the calling window (is_fullscreen, set_fullscreen
//       {value}, destroy, and the title bar's minimize, toggle_maximize, is_maximized,
//       start_dragging, close, set_title {title}).
// - Events: for every listener of an emitted event (target null, or the window's label),
//   `__TERVANE_PAGE__.deliver(handler, {event, id: eventId, payload})`.
// - Channels: an argument "__CHANNEL__:<callbackId>" is a channel; message n (from 0) goes as
//   `deliver(callbackId, {index: n, message})`, and after the last one
//   `deliver(callbackId, {index: count, end: true})`.
// - Order: deliveries reach the page in the order the back end produced them. The desktop host
//   also answers a call only after the channel messages it sent (answers travel in the same
//   batches); the test host's answers travel apart from its deliveries and may overtake them,
//   so the page's channels still put messages in index order and wait for the end marker.
// - Close requests: while the page listens to "tervane://close-requested", the host emits it
//   instead of closing; the page then closes through close_window_session or
//   plugin:window|destroy.

export interface TervaneHost {
  /** The label of the window that shows this page: "main" or "win-…". */
  readonly windowLabel: string;
  /**
   * Sends one call. Resolves with the command's JSON result; rejects with the back end's
   * answer (an error record, or a plain text when the call never reached a handler).
   */
  invoke(command: string, args: Record<string, unknown>): Promise<unknown>;
}

interface TervanePageReceiver {
  /** Hands one payload to the callback registered under `callbackId`; unknown ids are ignored. */
  deliver(callbackId: number, payload: unknown): void;
}

declare global {
  interface Window {
    __TERVANE_HOST__?: TervaneHost;
    __TERVANE_PAGE__?: TervanePageReceiver;
  }
}

/** The host, looked up at every call: the page can be opened outside the shell. */
export function currentHost(): TervaneHost | undefined {
  return typeof window === "undefined" ? undefined : window.__TERVANE_HOST__;
}

export function isInsideShell(): boolean {
  return currentHost() !== undefined;
}

type Callback = (payload: unknown) => void;

// The page receiver of the window's one host bridge; the ids only have to be unique within it.
const callbacks = new Map<number, Callback>();
let nextCallbackId = 1;

export function registerCallback(callback: Callback): number {
  installPageReceiver();
  const id = nextCallbackId++;
  callbacks.set(id, callback);
  return id;
}

export function unregisterCallback(id: number): void {
  callbacks.delete(id);
}

export function hasCallback(id: number): boolean {
  return callbacks.has(id);
}

function deliver(callbackId: number, payload: unknown): void {
  callbacks.get(callbackId)?.(payload);
}

export function installPageReceiver(): void {
  if (typeof window !== "undefined" && window.__TERVANE_PAGE__?.deliver !== deliver) {
    window.__TERVANE_PAGE__ = { deliver };
  }
}
