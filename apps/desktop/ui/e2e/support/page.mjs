// What the end-to-end tests share: a page on a fresh test host, calling and watching its commands, waits, and the
// folder where screenshots go.

import { access, mkdir, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { makeFolder } from "./folders.mjs";
import { repositoryRoot, startTestHost } from "./host-process.mjs";

export const TEST_TIMEOUT_MS = 60_000;
const SCREENSHOT_FOLDER = join(repositoryRoot, "build/screenshots");

/** The command of a call the page sent to the test host, or undefined for any other request. */
export function commandOf(request) {
  if (request.method() !== "POST" || !request.url().endsWith("/invoke")) return undefined;
  try {
    return JSON.parse(request.postData() ?? "").command;
  } catch {
    return undefined;
  }
}

/** Calls a back-end command from the page, as the page's own host bridge does. */
export const invoke = (page, command, args) => page.evaluate(([name, values]) => window.__TERVANE_HOST__.invoke(name, values), [command, args]);

export function answerOf(command) {
  return (response) => commandOf(response.request()) === command;
}

/** The page address with the query parameters given added. */
export function pageAddress(host, parameters = {}) {
  const url = new URL(host.pageUrl);
  for (const [name, value] of Object.entries(parameters)) url.searchParams.set(name, value);
  return url.href;
}

/**
 * Runs `body` with a fresh page on a fresh test host, and stops both afterwards. `contextOptions`
 * go to the browser context (viewport, colour scheme); `launchArguments` and `hostOptions` to the
 * host's start.
 */
export async function withHostPage(browser, environment, body, contextOptions = {}, launchArguments = [], hostOptions = {}) {
  const host = await startTestHost(environment, launchArguments, hostOptions);
  const context = await browser.newContext(contextOptions);
  try {
    const page = await context.newPage();
    await body(page, host);
  } catch (error) {
    error.message += `\n--- test host output ---\n${host.output.text}`;
    throw error;
  } finally {
    await context.close();
    await host.stop();
  }
}

export async function screenshotPath(name) {
  await mkdir(SCREENSHOT_FOLDER, { recursive: true });
  return join(SCREENSHOT_FOLDER, name);
}

/** Whether a path exists on disk. */
export const exists = (path) =>
  access(path).then(
    () => true,
    () => false,
  );

/**
 * Waits for the page's running animations (not the endless spinners), so a screenshot shows it settled. An
 * animation cancelled meanwhile (its element redrawn or removed) has settled too.
 */
export const settled = (page) =>
  page.evaluate(() =>
    Promise.all(
      document
        .getAnimations()
        .filter((animation) => animation.effect?.getTiming().iterations !== Infinity)
        .map((animation) => animation.finished.catch(() => undefined)),
    ),
  );

// The colour transitions of a theme change run out before each picture.
const THEME_SETTLE_MS = 400;

/** Photographs the page as "{name}-light.png" and "{name}-dark.png", and leaves it light. */
export async function photographBothThemes(page, name) {
  for (const colorScheme of ["light", "dark"]) {
    await page.emulateMedia({ colorScheme });
    await page.waitForTimeout(THEME_SETTLE_MS);
    await settled(page);
    await page.screenshot({ path: await screenshotPath(`${name}-${colorScheme}.png`) });
  }
  await page.emulateMedia({ colorScheme: "light" });
  await page.waitForTimeout(THEME_SETTLE_MS);
}

/** Polls `check` until it holds, failing after `timeoutMs` with what was awaited. */
export async function waitFor(check, what, timeoutMs = 10_000) {
  const end = Date.now() + timeoutMs;
  while (!(await check())) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

/**
 * Runs `body(page, root)` on a fresh host opened on a temporary folder holding `files` (name to
 * content), once its details view has loaded, in `colorScheme`; the folder is removed afterwards.
 */
export async function withFolderPage(browser, files, colorScheme, viewport, body, environment = {}) {
  const folder = await makeFolder();
  try {
    for (const [name, content] of Object.entries(files)) await writeFile(join(folder.root, name), content);
    await withHostPage(
      browser,
      { GTK_THEME: colorScheme === "dark" ? "Adwaita:dark" : "Adwaita", ...environment },
      async (page, host) => {
        await page.goto(host.pageUrl);
        await page.waitForFunction(() => document.querySelector('[data-testid="details-view"]')?.getAttribute("aria-busy") === "false");
        await body(page, folder.root);
      },
      { viewport, colorScheme },
      [folder.root],
    );
  } finally {
    await folder.remove();
  }
}
