// The label of the window that shows this page, read once.

import { currentHost } from "./host";

const MAIN_WINDOW_LABEL = "main";
// The page lives in one window for its whole life, so its label is read once.
let label: string | undefined;

export function readWindowLabel(): string {
  const host = currentHost();
  if (host) return host.windowLabel;
  return new URLSearchParams(window.location.search).get("window") || MAIN_WINDOW_LABEL;
}

export function windowLabel(): string {
  label ??= readWindowLabel();
  return label;
}
