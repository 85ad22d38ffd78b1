// The icons, tiles, content and list views in headless Chromium against the real back end: a
// folder opens in the view it remembers, the icons view selects with the mouse, the keys and the
// marquee, grouped views fold their groups, a zoom is remembered for that folder alone, and a
// large folder keeps a bounded number of item elements in every view.

import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { launchChromium } from "./support/chromium.mjs";
import { makeFolder } from "./support/folders.mjs";
import { invoke, TEST_TIMEOUT_MS, withHostPage } from "./support/page.mjs";

// The sidebar takes 260 px: the views get 1100 px.
const VIEWPORT = { width: 1360, height: 700 };
const MAX_ITEM_ELEMENTS = 400;

let browser;
before(async () => (browser = await launchChromium()));
after(async () => browser?.close());

/**
 * Opens a page on a folder holding the subfolder `inner`, stores `prefs` as the subfolder's view
 * and opens it, as a user does with a folder whose view was changed before.
 */
async function withInnerFolder(inner, prefs, body, drawn = `[data-view="${prefs.viewMode}"]`) {
  const folder = await makeFolder({ folders: { inner } });
  const path = join(folder.root, "inner");
  try {
    await withHostPage(
      browser,
      {},
      async (page, host) => {
        await page.goto(host.pageUrl);
        await page.locator(`[data-entry-id="${path}"]`).waitFor();
        await invoke(page, "save_view_memory", { provider: "local", path, prefs });
        await page.locator(`[data-entry-id="${path}"]`).dblclick();
        if (drawn === "stacks-view") {
          await page.getByTestId(drawn).waitFor();
        } else {
          await page.locator(drawn).waitFor();
          await page.waitForFunction(() => document.querySelector("[data-view]")?.getAttribute("aria-busy") === "false");
        }
        await body(page, path, folder.root);
      },
      { viewport: VIEWPORT },
      [folder.root],
    );
  } finally {
    await folder.remove();
  }
}

/** An icons view with stacks on over files of three kinds. */
function withStacks(body) {
  return withInnerFolder(["a.txt", "b.txt", "c.png", "d.mp3", "e.mp3"], { viewMode: "icons", stacks: true }, body, "stacks-view");
}

const selectedNames = (page) => page.$$eval('[aria-selected="true"][data-entry-id]', (items) => items.map((item) => item.title));
const item = (page, name) => page.locator(`[data-entry-id][title="${name}"]`);
const names = (count) => Array.from({ length: count }, (_, index) => `photo-${String(index + 1).padStart(2, "0")}.jpg`);

describe("the folder views", () => {
  test("open in the folder's remembered view and select in the icons view", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withInnerFolder(names(20), { viewMode: "icons" }, async (page) => {
      assert.equal(await page.locator('[data-view="icons"] [data-entry-id]').count(), 20);
      // The grid fills the content area's width: every cell of the first row shares its top.
      const tops = await Promise.all(names(20).map(async (name) => (await item(page, name).boundingBox()).y));
      const columns = tops.filter((top) => top === tops[0]).length;
      assert.ok(columns >= 4 && columns < 20, `${columns} columns`);
      assert.ok(tops[columns] > tops[0]);
      const below = (index) => names(20)[index - 1 + columns];

      await item(page, "photo-02.jpg").click();
      await item(page, "photo-04.jpg").click({ modifiers: ["Shift"] });
      await item(page, "photo-03.jpg").click({ modifiers: ["Control"] });
      assert.deepEqual(await selectedNames(page), ["photo-02.jpg", "photo-04.jpg"]);

      await page.keyboard.press("ArrowDown");
      assert.deepEqual(await selectedNames(page), [below(3)]);
      await page.keyboard.press("Shift+ArrowRight");
      assert.deepEqual(await selectedNames(page), [below(3), below(4)]);
      await page.keyboard.press("End");
      assert.deepEqual(await selectedNames(page), ["photo-20.jpg"]);

      // A marquee from the empty space right of the last row, up over its last three cells.
      const last = await item(page, "photo-20.jpg").boundingBox();
      await page.mouse.move(last.x + last.width + 40, last.y + last.height + 6);
      await page.mouse.down();
      await page.mouse.move(last.x - 200, last.y + 10, { steps: 4 });
      await page.mouse.up();
      assert.deepEqual(await selectedNames(page), ["photo-18.jpg", "photo-19.jpg", "photo-20.jpg"]);
    });
  });

  test("fold a group under its header", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withInnerFolder(["a.txt", "b.txt", "c.png", "d.mp3"], { viewMode: "content", groupBy: "kind" }, async (page) => {
      const headers = page.locator("[data-group-id]");
      assert.ok((await headers.count()) >= 3, "one header per kind");
      const text = page.locator('[data-group-id^="kind:"]', { hasText: "(2)" });
      assert.equal(await text.getAttribute("aria-expanded"), "true");
      await text.click();
      assert.equal(await text.getAttribute("aria-expanded"), "false");
      assert.equal(await item(page, "a.txt").count(), 0);
      assert.equal(await page.locator("[data-entry-id]").count(), 2);
    });
  });

  test("keep the group of the first row in sight above the details rows", { timeout: TEST_TIMEOUT_MS }, async () => {
    const files = [..."abc"].flatMap((letter) => Array.from({ length: 12 }, (_, index) => `${letter}-${index}.txt`));
    await withInnerFolder(files, { viewMode: "details", groupBy: "firstLetter" }, async (page) => {
      assert.equal(await page.getByTestId("sticky-group").count(), 0);
      await page.mouse.move(500, 300);
      await page.mouse.wheel(0, 520);
      await page.getByTestId("sticky-group").waitFor();
      assert.match(await page.getByTestId("sticky-group").innerText(), /^B \(12\)$/);
      await page.getByTestId("sticky-group").getByRole("button").click();
      assert.equal(await page.locator('[data-entry-id$="/b-5.txt"]').count(), 0);
    });
  });

  test("fold groups into stacks that open and close", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withStacks(async (page) => {
      const stacks = page.locator("[data-stack-id]");
      assert.equal(await stacks.count(), 3);
      await page.getByTestId("stacks-view").focus();
      await page.keyboard.press("ArrowRight");
      await page.keyboard.press("ArrowRight");
      assert.equal(await stacks.nth(1).getAttribute("aria-selected"), "true");
      await page.keyboard.press("Enter");
      await page.getByRole("button", { name: "← All stacks" }).waitFor();
      assert.equal(await page.locator("[data-entry-id]").count(), 1);
      await page.locator("[data-entry-id]").click();
      await page.keyboard.press("Escape");
      await page.getByTestId("stacks-view").waitFor();
      await stacks.first().click();
      assert.equal(await page.locator("[data-group-id]").count(), 0, "an opened stack draws no group headers");
      await page.getByRole("button", { name: "← All stacks" }).click();
      assert.equal(await stacks.count(), 3);
    });
  });

  test("open a folder in a new tab with a middle click", { timeout: TEST_TIMEOUT_MS }, async () => {
    const folder = await makeFolder({ names: ["outside.txt"], folders: { inner: ["inside.txt"] } });
    try {
      await withHostPage(
        browser,
        {},
        async (page, host) => {
          await page.goto(host.pageUrl);
          const inner = page.locator(`[data-entry-id="${join(folder.root, "inner")}"]`);
          await inner.waitFor();
          await inner.click({ button: "middle" });
          await page.locator(`[data-entry-id="${join(folder.root, "inner", "inside.txt")}"]`).waitFor();
          assert.equal(await page.locator("[data-entry-id]").count(), 1);
        },
        { viewport: VIEWPORT },
        [folder.root],
      );
    } finally {
      await folder.remove();
    }
  });

  test("remember a zoom for that folder alone", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withInnerFolder(names(3), { viewMode: "icons" }, async (page, path, root) => {
      const before = (await item(page, "photo-01.jpg").boundingBox()).width;
      const box = await page.locator('[data-view="icons"]').boundingBox();
      await page.mouse.move(box.x + box.width - 40, box.y + box.height - 40);
      await page.keyboard.down("Control");
      await page.mouse.wheel(0, -100);
      await page.keyboard.up("Control");
      await page.waitForFunction((width) => document.querySelector("[data-entry-id]").getBoundingClientRect().width > width, before);
      await page.waitForFunction(
        async (folder) => (await window.__TERVANE_HOST__.invoke("get_view_memory", { provider: "local", path: folder }))?.iconSize === "large",
        path,
      );
      assert.equal(await invoke(page, "get_view_memory", { provider: "local", path: root }), null);
    });
  });

  for (const viewMode of ["icons", "tiles", "content", "list"]) {
    test(`keeps a bounded number of items in the ${viewMode} view of 6000 files`, { timeout: TEST_TIMEOUT_MS }, async () => {
      const files = Array.from({ length: 6000 }, (_, index) => `f-${index + 1}`);
      await withInnerFolder(files, { viewMode }, async (page) => {
        await page.locator(`[data-view="${viewMode}"][data-item-count="6000"]`).waitFor();
        assert.ok((await page.locator("[data-entry-id]").count()) < MAX_ITEM_ELEMENTS);
        await page.locator(`[data-view="${viewMode}"]`).focus();
        await page.keyboard.press("End");
        await item(page, "f-6000").waitFor();
        assert.ok((await page.locator("[data-entry-id]").count()) < MAX_ITEM_ELEMENTS);
      });
    });
  }
});
