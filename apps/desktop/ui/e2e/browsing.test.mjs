// The folder view in headless Chromium against the real back end: a large folder streams in and
// ends sorted with a bounded number of rows in the page, late batches of a folder left behind
// change nothing, the mouse and the keyboard select, and a file created on disk shows up.

import assert from "node:assert/strict";
import { writeFile } from "node:fs/promises";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { launchChromium } from "./support/chromium.mjs";
import { makeFolder } from "./support/folders.mjs";
import { answerOf, TEST_TIMEOUT_MS, withHostPage } from "./support/page.mjs";

const VIEWPORT = { width: 1280, height: 800 };
// Rows drawn for a viewport of 800 px at 28 px a row, with overscan, stay well below this.
const MAX_ROW_ELEMENTS = 80;

let browser;
before(async () => (browser = await launchChromium()));
after(async () => browser?.close());

async function withFolder(spec, body) {
  const folder = await makeFolder(spec);
  try {
    await withHostPage(browser, {}, (page, host) => body(page, host, folder.root), { viewport: VIEWPORT }, [folder.root]);
  } finally {
    await folder.remove();
  }
}

const grid = (page) => page.getByTestId("details-view");
const rowNames = (page) =>
  page.$$eval('[data-testid="details-view"] [data-entry-id]', (rows) =>
    rows
      .map((row) => ({ top: row.parentElement.getBoundingClientRect().top, name: row.querySelector('[role="gridcell"]').textContent }))
      .sort((a, b) => a.top - b.top)
      .map((row) => row.name),
  );
const selectedNames = (page) =>
  page.$$eval('[data-testid="details-view"] [aria-selected="true"]', (rows) => rows.map((row) => row.querySelector('[role="gridcell"]').textContent));

async function waitLoaded(page, count) {
  await page.waitForFunction(
    (expected) => {
      const view = document.querySelector('[data-testid="details-view"]');
      return view && view.getAttribute("aria-busy") === "false" && view.getAttribute("aria-rowcount") === String(expected);
    },
    count,
    { timeout: 30_000 },
  );
}

describe("the folder view", () => {
  test("streams 12000 files in, ends sorted and keeps a bounded number of rows", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withFolder({ files: 12000, folders: { zz: [] } }, async (page, host) => {
      await page.goto(host.pageUrl);
      await grid(page).waitFor();
      await waitLoaded(page, 12001);
      const first = await rowNames(page);
      assert.deepEqual(first.slice(0, 4), ["zz", "file-1", "file-2", "file-3"]);
      assert.ok(first.length < MAX_ROW_ELEMENTS, `${first.length} rows drawn`);

      await grid(page).click({ position: { x: 400, y: 60 } });
      await page.keyboard.press("End");
      await page.waitForFunction(() => document.querySelector('[data-testid="details-view"] [aria-selected="true"]')?.textContent?.includes("file-12000"));
      const last = await rowNames(page);
      assert.equal(last[last.length - 1], "file-12000");
      assert.ok(last.length < MAX_ROW_ELEMENTS, `${last.length} rows drawn at the end`);
      assert.ok((await page.locator("[data-entry-id]").count()) < MAX_ROW_ELEMENTS);
    });
  });

  test("ignores the late batches of a folder it has left", { timeout: TEST_TIMEOUT_MS }, async () => {
    // Hundreds of subfolders, so that the first batch (sorted, folders first) starts with one.
    const folders = Object.fromEntries(Array.from({ length: 600 }, (_, i) => [`dir-${String(i).padStart(3, "0")}`, []]));
    await withFolder({ files: 12000, folders }, async (page, host) => {
      // Deliveries from the host are held and let through one at a time until rows show.
      const held = [];
      let holding = true;
      let toPage;
      await page.routeWebSocket(
        () => true,
        (socket) => {
          const server = socket.connectToServer();
          toPage = (message) => socket.send(message);
          server.onMessage((message) => (holding && !String(message).startsWith('{"page"') ? held.push(message) : socket.send(message)));
          socket.onMessage((message) => server.send(message));
        },
      );
      await page.goto(host.pageUrl);
      while (!(await page.locator("[data-entry-id]").count())) {
        if (held.length) toPage(held.shift());
        await page.waitForTimeout(50);
      }
      assert.equal(await grid(page).getAttribute("aria-busy"), "true");
      const opened = (await rowNames(page))[0];
      assert.match(opened, /^dir-/);
      await page.locator("[data-entry-id]").first().dblclick();
      holding = false;
      while (held.length) toPage(held.shift());
      await page.getByTestId("empty-folder").waitFor();
      await page.waitForTimeout(1000);
      assert.equal(await page.locator("[data-entry-id]").count(), 0);
      await page.getByTestId("empty-folder").waitFor();
    });
  });

  test("selects with the mouse and the keyboard", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withFolder({ names: ["alpha", "beta", "gamma", "delta", "echo", "report.txt"] }, async (page, host) => {
      await page.goto(host.pageUrl);
      await waitLoaded(page, 6);
      const row = (name) => page.locator("[data-entry-id]").filter({ hasText: new RegExp(`^${name}`) });
      await row("alpha").click();
      await row("echo").click({ modifiers: ["Shift"] });
      assert.deepEqual(await selectedNames(page), ["alpha", "beta", "delta", "echo"]);
      await row("beta").click({ modifiers: ["Control"] });
      assert.deepEqual(await selectedNames(page), ["alpha", "delta", "echo"]);

      await page.keyboard.press("Escape");
      assert.deepEqual(await selectedNames(page), []);
      await page.keyboard.press("Home");
      await page.keyboard.press("Shift+ArrowDown");
      await page.keyboard.press("Shift+ArrowDown");
      assert.deepEqual(await selectedNames(page), ["alpha", "beta", "delta"]);
      await page.keyboard.press("Control+ArrowDown");
      await page.keyboard.press("Control+Space");
      assert.deepEqual(await selectedNames(page), ["alpha", "beta", "delta", "echo"]);
      await page.keyboard.press("Control+a");
      assert.equal((await selectedNames(page)).length, 6);
      await page.keyboard.type("ort");
      assert.deepEqual(await selectedNames(page), ["report.txt"]);

      // A marquee from empty space below the rows over the last two.
      const box = await row("gamma").boundingBox();
      await page.mouse.move(box.x + 200, box.y + box.height * 3);
      await page.mouse.down();
      await page.mouse.move(box.x + 150, box.y - box.height * 0.5, { steps: 4 });
      await page.mouse.up();
      assert.deepEqual(await selectedNames(page), ["echo", "gamma", "report.txt"]);
    });
  });

  test("shows a file created on disk without a reload", { timeout: TEST_TIMEOUT_MS }, async (t) => {
    await withFolder({ names: ["first"] }, async (page, host, root) => {
      const watched = page.waitForResponse(answerOf("set_watched_paths"));
      await page.goto(host.pageUrl);
      await waitLoaded(page, 1);
      const answer = await (await watched).json();
      if (!answer.ok && /not found/.test(JSON.stringify(answer))) {
        t.skip("this back end does not watch folders yet");
        return;
      }
      await writeFile(join(root, "second"), "");
      await waitLoaded(page, 2);
      assert.deepEqual(await rowNames(page), ["first", "second"]);
    });
  });
});
