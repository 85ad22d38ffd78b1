// Tabs, split panes and the window session in headless Chromium against the real back end: tabs
// open, close, reorder and pin in the strip; the split view browses a folder in each pane; a
// workspace saved from Settings opens again in place of the tabs; and after the back end restarts
// on the same home the window comes back as it was.

import assert from "node:assert/strict";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { basename, join } from "node:path";
import { after, before, describe, test } from "node:test";
import { launchChromium } from "./support/chromium.mjs";
import { makeFolder } from "./support/folders.mjs";
import { startTestHost } from "./support/host-process.mjs";
import { answerOf, screenshotPath, TEST_TIMEOUT_MS, withHostPage } from "./support/page.mjs";

const VIEWPORT = { width: 1280, height: 800 };

let browser;
before(async () => (browser = await launchChromium()));
after(async () => browser?.close());

const strip = (page) => page.getByRole("group", { name: "Tabs" });
const stripTab = (page, title) =>
  strip(page)
    .locator("[data-tab-id]")
    .filter({ has: page.getByRole("button", { name: title, exact: true }) });
const titles = (page) => strip(page).locator("[data-tab-id] > button:first-child").allTextContents();
const pane = (page, name) => page.getByRole("region", { name });
const rowNames = (scope) => scope.locator('[data-testid="details-view"] [role="gridcell"]:first-child').allTextContents();

async function waitTitles(page, expected) {
  await page.waitForFunction(
    (wanted) => {
      const shown = [...document.querySelectorAll('[aria-label="Tabs"] [data-tab-id] > button:first-child')].map((b) => b.textContent);
      return JSON.stringify(shown) === JSON.stringify(wanted);
    },
    expected,
    { timeout: 15_000 },
  );
}

async function waitRows(scope, expected) {
  await scope.locator('[data-testid="details-view"][aria-busy="false"]').waitFor();
  for (let attempt = 0; attempt < 50; attempt++) {
    if (JSON.stringify(await rowNames(scope)) === JSON.stringify(expected)) return;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  assert.deepEqual(await rowNames(scope), expected);
}

async function withFolder(spec, body) {
  const folder = await makeFolder(spec);
  try {
    await withHostPage(browser, {}, (page, host) => body(page, host, folder.root), { viewport: VIEWPORT }, [folder.root]);
  } finally {
    await folder.remove();
  }
}

describe("the tab strip", () => {
  test("opens, closes, reorders and pins tabs", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withFolder({ folders: { alpha: [] } }, async (page, host, root) => {
      await page.goto(host.pageUrl);
      // The folder of the start opens in a new tab beside Home.
      await waitTitles(page, ["Home", basename(root)]);
      assert.equal(await stripTab(page, basename(root)).getByRole("button", { pressed: true }).count(), 1);
      // A local folder is titled by its base name in the window title and the view's label too.
      assert.match(await page.title(), new RegExp(`^${basename(root)} — Tervane`));
      await page.getByRole("grid", { name: basename(root), exact: true }).waitFor();

      await page.getByRole("button", { name: "New tab" }).click();
      await waitTitles(page, ["Home", basename(root), "Home"]);
      await page.getByRole("button", { name: "Close tab Home" }).last().click();
      await waitTitles(page, ["Home", basename(root)]);

      await stripTab(page, basename(root)).dragTo(stripTab(page, "Home"));
      await waitTitles(page, [basename(root), "Home"]);

      await stripTab(page, basename(root)).click({ button: "right" });
      await page.getByRole("menuitem", { name: "Pin tab" }).click();
      await stripTab(page, basename(root)).getByTestId("tab-pin").waitFor();
      await page.getByRole("button", { name: `Close tab ${basename(root)}` }).click();
      await stripTab(page, "Home").click({ button: "middle" });
      await waitTitles(page, [basename(root)]);
      assert.deepEqual(await titles(page), [basename(root)], "the pinned tab stays, the other closed");

      await stripTab(page, basename(root)).click({ button: "right" });
      assert.equal(await page.getByRole("menuitem", { name: "Close Other Tabs" }).getAttribute("aria-disabled"), "true");
      await page.getByRole("menuitem", { name: "Unpin tab" }).waitFor();
      await page.screenshot({ path: await screenshotPath("tabs-strip.png") });
      await page.keyboard.press("Escape");
    });
  });
});

describe("the split view", () => {
  test("browses a folder in each pane and steps the divider", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withFolder({ folders: { alpha: ["a1"], beta: ["b1", "b2"] } }, async (page, host, root) => {
      await page.goto(host.pageUrl);
      await waitRows(page, ["alpha", "beta"]);
      await stripTab(page, basename(root)).click({ button: "right" });
      await page.getByRole("menuitem", { name: "Split view" }).click();

      const primary = pane(page, "Primary pane");
      const secondary = pane(page, "Secondary pane");
      await waitRows(secondary, ["alpha", "beta"]);
      await secondary.getByRole("gridcell", { name: "beta", exact: true }).dblclick();
      await waitRows(secondary, ["b1", "b2"]);
      await waitTitles(page, ["beta"]);

      await primary.getByRole("gridcell", { name: "alpha", exact: true }).dblclick();
      await waitRows(primary, ["a1"]);
      assert.equal(await primary.getAttribute("data-active-pane"), "true");
      await waitTitles(page, ["Home", "alpha"]);
      await waitRows(secondary, ["b1", "b2"]);

      const divider = page.getByRole("separator", { name: "Resize split panes" });
      await divider.focus();
      for (let i = 0; i < 4; i++) await page.keyboard.press("Shift+ArrowRight");
      assert.equal(await divider.getAttribute("aria-valuenow"), "80");
      await page.keyboard.press("ArrowLeft");
      assert.equal(await divider.getAttribute("aria-valuenow"), "75");
      await page.screenshot({ path: await screenshotPath("tabs-split.png") });
      await page.emulateMedia({ colorScheme: "dark" });
      await page.waitForFunction(() => document.documentElement.dataset.theme === "dark");
      // The colours ease over to the new theme.
      await page.waitForTimeout(500);
      await page.screenshot({ path: await screenshotPath("tabs-split-dark.png") });

      await secondary.getByRole("button", { name: "Close split view" }).click();
      await secondary.waitFor({ state: "detached" });
      await waitTitles(page, ["Home", "alpha"]);
    });
  });
});

describe("workspaces", () => {
  test("a workspace saved from Settings opens again in place of the tabs", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withFolder({ folders: { alpha: ["a1"] } }, async (page, host, root) => {
      await page.goto(host.pageUrl);
      await waitTitles(page, ["Home", basename(root)]);
      const settings = page.getByRole("dialog", { name: "Settings" });
      const extras = async () => {
        await page.keyboard.press("Control+,");
        await settings.getByRole("navigation", { name: "Settings sections" }).getByRole("button", { name: "Extras" }).click();
      };
      await extras();
      await settings.getByLabel("Workspace name").fill("Research");
      const saved = page.waitForResponse(answerOf("update_settings"));
      await settings.getByRole("button", { name: "Save current tabs" }).click();
      await saved;
      await settings.getByText("2 tabs").waitFor();
      await page.keyboard.press("Escape");

      await page.getByRole("button", { name: "Close tab Home" }).click();
      await page.getByRole("button", { name: "New tab" }).click();
      await page.getByRole("button", { name: "New tab" }).click();
      await waitTitles(page, [basename(root), "Home", "Home"]);

      await extras();
      await settings.getByText("Research").waitFor();
      await settings.getByRole("button", { name: "Open", exact: true }).click();
      await page.keyboard.press("Escape");
      await waitTitles(page, ["Home", basename(root)]);
      assert.equal(await stripTab(page, basename(root)).getByRole("button", { pressed: true }).count(), 1, "the saved active tab is active again");
      await waitRows(page, ["alpha"]);
    });
  });
});

describe("the window session", () => {
  test("comes back as it was after the back end restarts", { timeout: TEST_TIMEOUT_MS }, async () => {
    const folder = await makeFolder({ folders: { alpha: ["a1"], beta: ["b1"] } });
    const home = await mkdtemp(join(tmpdir(), "tervane-e2e-session-"));
    const root = folder.root;
    try {
      let host = await startTestHost({}, [root], { home });
      let context = await browser.newContext({ viewport: VIEWPORT });
      try {
        const page = await context.newPage();
        await page.goto(host.pageUrl);
        await waitRows(page, ["alpha", "beta"]);
        await page.getByRole("gridcell", { name: "alpha", exact: true }).dblclick();
        await waitRows(page, ["a1"]);
        await stripTab(page, "alpha").click({ button: "right" });
        await page.getByRole("menuitem", { name: "Pin tab" }).click();
        await stripTab(page, "alpha").click({ button: "right" });
        await page.getByRole("menuitem", { name: "Split view" }).click();
        const saved = page.waitForResponse(answerOf("save_window_session"));
        await page.getByRole("separator", { name: "Resize split panes" }).focus();
        await page.keyboard.press("ArrowLeft");
        await saved;
      } finally {
        await context.close();
        await host.stop();
      }

      host = await startTestHost({}, [], { home });
      context = await browser.newContext({ viewport: VIEWPORT });
      try {
        const page = await context.newPage();
        await page.goto(host.pageUrl);
        const secondary = pane(page, "Secondary pane");
        await waitRows(secondary, ["a1"]);
        await waitTitles(page, ["alpha"]);
        assert.equal(await page.getByRole("separator", { name: "Resize split panes" }).getAttribute("aria-valuenow"), "45");
        // The primary pane shows its first tab: the active tab saved was the secondary one.
        await pane(page, "Primary pane").click({ position: { x: 200, y: 120 } });
        await waitTitles(page, ["Home", "alpha"]);
        await stripTab(page, "alpha").getByTestId("tab-pin").waitFor();
        await stripTab(page, "alpha").getByRole("button", { name: "alpha", exact: true }).click();
        await waitRows(pane(page, "Primary pane"), ["a1"]);
        await page.screenshot({ path: await screenshotPath("tabs-session-restored.png") });
      } catch (error) {
        error.message += `\n--- test host output ---\n${host.output.text}`;
        throw error;
      } finally {
        await context.close();
        await host.stop();
      }
    } finally {
      await rm(home, { recursive: true, force: true });
      await folder.remove();
    }
  });
});
