// Failures that nothing caught: failed resource loads, uncaught errors and unhandled
// rejections are reported to the back end's error log.

import { reportUiError } from "../ipc/reporting";

let installed = false;

function resourceAddress(target: EventTarget | null): string | undefined {
  if (!(target instanceof Element)) return undefined;
  const address = target.getAttribute("src") ?? (target as HTMLLinkElement).href;
  return typeof address === "string" && address.length > 0 ? address : undefined;
}

function onError(event: Event): void {
  const address = resourceAddress(event.target);
  if (address !== undefined) {
    const tag = (event.target as Element).tagName.toLowerCase();
    reportUiError("resource-error", `Failed to load resource: ${address}`, tag);
    return;
  }
  const errorEvent = event as ErrorEvent;
  const thrown = errorEvent.error ?? new Error(errorEvent.message || "Unknown window error");
  const context = errorEvent.filename ? `${errorEvent.filename}:${errorEvent.lineno}:${errorEvent.colno}` : undefined;
  reportUiError("window-error", thrown, context);
}

function onRejection(event: PromiseRejectionEvent): void {
  reportUiError("unhandled-rejection", event.reason, "unhandled promise rejection");
}

export function installGlobalErrorHandlers(): void {
  if (installed) return;
  installed = true;
  // Capture phase: load errors of elements do not bubble.
  window.addEventListener("error", onError, true);
  window.addEventListener("unhandledrejection", onRejection);
}
