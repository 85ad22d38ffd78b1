// Ids of cancellable requests: a prefix, the epoch milliseconds and a window-wide counter.

// Window-wide on purpose: an id must never be reused while the back end may still answer the old one.
let counter = 0;

type RequestPrefix = "dir" | "tag" | "trash" | "archive" | "search" | "smart-folder" | "gallery" | "sizes" | "cols" | "rows";

export function makeRequestId(prefix: RequestPrefix, nowMs: number = Date.now()): string {
  counter += 1;
  return `${prefix}-${nowMs}-${counter}`;
}
