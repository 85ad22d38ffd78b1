// Headless Chromium for the end-to-end suite: Debian's chromium from PATH, driven by
// playwright-core (which never downloads a browser of its own).

import { accessSync, constants } from "node:fs";
import { delimiter, join } from "node:path";
import { chromium } from "playwright-core";

const CHROMIUM_NAMES = ["chromium", "chromium-browser"];

// Quiet and self-contained: no GPU, no QUIC, no first-run pages, no traffic of the browser's own.
const CHROMIUM_FLAGS = [
  "--headless",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

function isExecutable(file) {
  try {
    accessSync(file, constants.X_OK);
    return true;
  } catch {
    return false;
  }
}

function findChromium() {
  const folders = (process.env.PATH ?? "").split(delimiter).filter(Boolean);
  for (const name of CHROMIUM_NAMES) {
    for (const folder of folders) {
      const candidate = join(folder, name);
      if (isExecutable(candidate)) return candidate;
    }
  }
  throw new Error(`Chromium was not found on PATH (looked for ${CHROMIUM_NAMES.join(", ")}); scripts/setup installs it.`);
}

/**
 * A fresh browser: playwright-core gives every launch a new temporary profile. The sandbox
 * needs an unprivileged user, so it is turned off only when the suite runs as root.
 */
export function launchChromium() {
  return chromium.launch({
    executablePath: findChromium(),
    headless: true,
    chromiumSandbox: process.getuid?.() !== 0,
    args: CHROMIUM_FLAGS,
  });
}
