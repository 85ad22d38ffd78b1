// Search in headless Chromium against the real back end: a query typed over a temporary folder
// lists its hits, the smart folder saved from it lists them again from the sidebar, the gallery
// shows a folder of images by date, and each page is photographed in both themes.

import assert from "node:assert/strict";
import { readFile, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { launchChromium } from "./support/chromium.mjs";
import { makeFolder } from "./support/folders.mjs";
import { answerOf, screenshotPath, settled, TEST_TIMEOUT_MS, waitFor, withHostPage } from "./support/page.mjs";
import { pngBytes } from "./support/previewFiles.mjs";

const VIEWPORT = { width: 1440, height: 860 };
const THEMES = ["light", "dark"];

let browser;
before(async () => (browser = await launchChromium()));
after(async () => browser?.close());

async function withFolder(spec, colorScheme, body) {
  const folder = await makeFolder(spec);
  try {
    await withHostPage(
      browser,
      { GTK_THEME: colorScheme === "dark" ? "Adwaita:dark" : "Adwaita" },
      (page, host) => body(page, host, folder.root),
      { viewport: VIEWPORT },
      [folder.root],
    );
  } finally {
    await folder.remove();
  }
}

async function openShell(page, host, colorScheme) {
  await page.goto(host.pageUrl);
  await page.getByTestId("app-shell").waitFor();
  await page.waitForFunction((scheme) => document.documentElement.dataset.theme === scheme, colorScheme);
}

const resultNames = (page) =>
  page.$$eval('[data-testid="search-results"] [data-entry-id] [data-item-label]', (labels) => labels.map((label) => label.textContent).sort());

async function waitRows(page, count) {
  await page.waitForFunction(
    (expected) => document.querySelector('[data-testid="search-results"]')?.getAttribute("aria-rowcount") === String(expected),
    count,
    {
      timeout: 20_000,
    },
  );
}

const HITS = ["alpha-report.txt", "beta-report.md", "delta-report.txt"];

describe("search", () => {
  for (const colorScheme of THEMES) {
    test(`lists a typed query's hits and saves them as a smart folder (${colorScheme})`, { timeout: TEST_TIMEOUT_MS }, async () => {
      await withFolder(
        { names: ["alpha-report.txt", "beta-report.md", "gamma.txt"], folders: { docs: ["delta-report.txt"] } },
        colorScheme,
        async (page, host, root) => {
          await openShell(page, host, colorScheme);
          const box = page.getByRole("searchbox", { name: "Search files and folders" });
          const answered = page.waitForResponse(answerOf("search_items"));
          await box.fill("report");
          const envelope = await (await answered).json();
          assert.equal(envelope.ok, true, JSON.stringify(envelope));
          await waitRows(page, 3);
          assert.deepEqual(await resultNames(page), HITS);
          const summary = await page.getByTestId("search-summary").textContent();
          assert.match(summary, /3 results/);
          assert.ok(summary.includes(root), summary);
          const marks = await page.$$eval('[data-testid="search-results"] mark', (found) => found.map((mark) => mark.textContent));
          assert.ok(marks.length >= 3 && marks.every((mark) => mark.toLowerCase() === "report"), marks.join(","));
          await settled(page);
          await page.screenshot({ path: await screenshotPath(`search-results-${colorScheme}.png`) });

          await box.fill("kind:");
          await page.getByTestId("search-box").getByRole("alert").filter({ hasText: 'Filter "kind:" needs a value.' }).waitFor();
          await box.fill("report");
          await waitRows(page, 3);

          await page.getByRole("button", { name: "Save Search" }).click();
          const editor = page.getByRole("dialog", { name: "New Smart Folder" });
          await editor.waitFor();
          assert.equal(await editor.getByLabel("Name").inputValue(), "report");
          await settled(page);
          await page.screenshot({ path: await screenshotPath(`smart-folder-editor-${colorScheme}.png`) });
          const saved = page.waitForResponse(answerOf("save_smart_folder"));
          await editor.getByRole("button", { name: "Save Smart Folder" }).click();
          const stored = await (await saved).json();
          assert.equal(stored.ok, true, JSON.stringify(stored));
          assert.deepEqual(stored.value.scopes, [root]);
          await editor.waitFor({ state: "detached" });

          await page.getByTestId("smart-folders-section").getByRole("button", { name: "report" }).click();
          await page.getByRole("heading", { name: "report" }).waitFor();
          await waitRows(page, 3);
          assert.deepEqual(await resultNames(page), HITS);
          await settled(page);
          await page.screenshot({ path: await screenshotPath(`smart-folder-tab-${colorScheme}.png`) });
        },
      );
    });
  }

  for (const colorScheme of THEMES) {
    test(`shows the gallery of a folder of images (${colorScheme})`, { timeout: TEST_TIMEOUT_MS }, async () => {
      await withFolder({}, colorScheme, async (page, host, root) => {
        for (const name of ["sunrise.png", "harbour.png", "forest.png"]) await writeFile(join(root, name), pngBytes(64, 48));
        await writeFile(join(root, "notes.txt"), "not a picture");
        await openShell(page, host, colorScheme);
        await page.getByRole("navigation", { name: "Navigation sidebar" }).getByRole("button", { name: "Gallery" }).click();
        await page.getByTestId("gallery-view").waitFor();
        await page.getByRole("button", { name: "Gallery folders" }).click();
        await page.getByRole("textbox", { name: "Add gallery folder" }).first().fill(root);
        const added = page.waitForResponse(answerOf("add_gallery_source"));
        await page.getByRole("region", { name: "Gallery folders" }).getByRole("button", { name: "Add" }).click();
        assert.equal((await (await added).json()).ok, true);
        await page.getByRole("button", { name: "Done" }).click();
        const chip = page.getByRole("group", { name: "Sources" }).getByRole("button", { name: root.split("/").pop() });
        await chip.click();
        await waitFor(async () => (await page.locator("[data-gallery-card]").count()) === 3, "three cards");
        const names = (await page.locator("[data-gallery-card] span[title]").allTextContents()).sort();
        assert.deepEqual(names, ["forest.png", "harbour.png", "sunrise.png"]);
        assert.equal(await page.locator('[data-bucket="today"] h3').textContent(), "Today");
        await page.locator("[data-gallery-card]").first().click();
        assert.equal(await page.getByRole("button", { name: "Rotate left" }).isDisabled(), false, "a PNG can be rotated");
        await settled(page);
        await page.screenshot({ path: await screenshotPath(`gallery-${colorScheme}.png`) });
        // Rotate left turns the chosen picture in place, on disk.
        const chosen = await page.locator("[data-gallery-card]").first().locator("span[title]").getAttribute("title");
        await page.getByTestId("gallery-rotate-left").click();
        await waitFor(async () => (await readFile(join(root, chosen))).readUInt32BE(16) === 48, `${chosen} turned on disk`);
        const card = page.locator("[data-gallery-card]", { hasText: chosen }).locator("img");
        await waitFor(() => card.evaluate((image) => image.complete && image.naturalHeight > image.naturalWidth), `the card of ${chosen} redrawn upright`);
        await settled(page);
        await page.screenshot({ path: await screenshotPath(`gallery-rotated-${colorScheme}.png`) });
      });
    });
  }

  for (const colorScheme of THEMES) {
    test(`photographs the Search and Providers settings pages (${colorScheme})`, { timeout: TEST_TIMEOUT_MS }, async () => {
      await withFolder({}, colorScheme, async (page, host) => {
        await openShell(page, host, colorScheme);
        await page.keyboard.press("Control+Comma");
        const dialog = page.getByRole("dialog", { name: "Settings" });
        await dialog.waitFor();
        for (const [label, name] of [
          ["Search", "search"],
          ["Providers", "providers"],
        ]) {
          await dialog.getByRole("navigation", { name: "Settings sections" }).getByRole("button", { name: label }).click();
          await dialog.getByTestId(name === "search" ? "search-settings" : "external-index-section").waitFor();
          await settled(page);
          await page.screenshot({ path: await screenshotPath(`settings-${name}-${colorScheme}.png`) });
        }
      });
    });
  }
});
