// Item icons in headless Chromium against the real back end: the thumbnails of a folder of PNGs
// arrive in few batches and are not asked again after scrolling away and back; with "Always show
// icons" on, none is asked at all.

import assert from "node:assert/strict";
import { writeFile } from "node:fs/promises";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { launchChromium } from "./support/chromium.mjs";
import { makeFolder } from "./support/folders.mjs";
import { pngBytes } from "./support/previewFiles.mjs";
import { commandOf, invoke, screenshotPath, TEST_TIMEOUT_MS, waitFor, withHostPage } from "./support/page.mjs";

const VIEWPORT = { width: 1360, height: 700 };
const IMAGES = 300;

let browser;
before(async () => (browser = await launchChromium()));
after(async () => browser?.close());

async function withImages(body, colorScheme = "light") {
  const folder = await makeFolder({ folders: { photos: [] } });
  const path = join(folder.root, "photos");
  const image = pngBytes(40, 30);
  for (let index = 0; index < IMAGES; index += 1) await writeFile(join(path, `image-${String(index).padStart(3, "0")}.png`), image);
  try {
    await withHostPage(
      browser,
      { GTK_THEME: colorScheme === "dark" ? "Adwaita:dark" : "Adwaita" },
      async (page, host) => {
        const thumbnailCalls = [];
        page.on("request", (request) => {
          if (commandOf(request) === "get_thumbnails") thumbnailCalls.push(JSON.parse(request.postData()).args.requests.map((item) => item.requestId));
        });
        await page.goto(host.pageUrl);
        await page.locator(`[data-entry-id="${path}"]`).waitFor();
        await body(page, { path, thumbnailCalls });
      },
      { viewport: VIEWPORT, colorScheme },
      [folder.root],
    );
  } finally {
    await folder.remove();
  }
}

async function openInIcons(page, path) {
  await invoke(page, "save_view_memory", { provider: "local", path, prefs: { viewMode: "icons" } });
  await page.locator(`[data-entry-id="${path}"]`).dblclick();
  await page.locator(`[data-view="icons"][data-item-count="${IMAGES}"]`).waitFor();
}

const view = (page) => page.locator('[data-view="icons"]');
const drawnThumbnails = (page) => view(page).locator('[data-icon="thumbnail"]').count();

describe("item thumbnails", () => {
  test("arrive in few batches and are not asked again after scrolling back", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withImages(async (page, { path, thumbnailCalls }) => {
      await openInIcons(page, path);
      await waitFor(
        async () => (await drawnThumbnails(page)) > 20 && (await view(page).locator('[data-icon="pending"]').count()) === 0,
        "the first thumbnails drawn",
      );
      const first = thumbnailCalls.length;
      assert.ok(first >= 1 && first <= 3, `${first} calls for the first screen`);
      await page.screenshot({ path: await screenshotPath("icons-thumbnails-light.png") });

      await view(page).evaluate((element) => element.scrollTo(0, element.scrollHeight));
      await waitFor(
        async () => (await view(page).locator('[data-entry-id$="image-299.png"] [data-icon="thumbnail"]').count()) === 1,
        "the last thumbnail drawn",
      );
      const afterScroll = thumbnailCalls.length;
      await view(page).evaluate((element) => element.scrollTo(0, 0));
      await waitFor(
        async () => (await view(page).locator('[data-entry-id$="image-000.png"] [data-icon="thumbnail"]').count()) === 1,
        "the first thumbnail again",
      );
      await new Promise((resolve) => setTimeout(resolve, 200));
      assert.equal(thumbnailCalls.length, afterScroll);
      const all = thumbnailCalls.flat();
      assert.equal(new Set(all).size, all.length, "a thumbnail asked twice");
      assert.ok(thumbnailCalls.every((batch) => batch.length <= 80));
    });
  });

  test('"Always show icons" asks for no thumbnail', { timeout: TEST_TIMEOUT_MS }, async () => {
    await withImages(async (page, { path, thumbnailCalls }) => {
      await page.keyboard.press("Control+Comma");
      const dialog = page.getByRole("dialog", { name: "Settings" });
      await dialog.getByRole("navigation", { name: "Settings sections" }).getByRole("button", { name: "Views" }).click();
      await dialog.getByRole("switch", { name: "Always show icons, never thumbnails" }).click();
      await dialog.getByRole("switch", { name: "Always show icons, never thumbnails", checked: true }).waitFor();
      await page.keyboard.press("Escape");
      await dialog.waitFor({ state: "detached" });
      // The parent folder's own row asked for its thumbnail before the switch.
      thumbnailCalls.length = 0;
      await openInIcons(page, path);
      await waitFor(async () => (await view(page).locator('[data-icon="glyph"], [data-icon="shell"]').count()) > 20, "the icons drawn");
      await new Promise((resolve) => setTimeout(resolve, 300));
      assert.equal(await drawnThumbnails(page), 0);
      assert.deepEqual(thumbnailCalls, []);
    });
  });
});
