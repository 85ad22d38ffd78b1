// Bench mode of the end-to-end suite (not a test): a folder of 2000 PNG images opened in the
// icons view against the real back end; prints the time from the first thumbnail request to
// the frame in which every drawn item shows its thumbnail, beside the same get_thumbnails
// batches (recorded from that run) called one after another straight against a fresh back end,
// the median of a few runs. Each side starts on an empty thumbnail cache. Run it against the
// release build's test host:
//   TERVANE_TEST_HOST=build/release/apps/desktop/tools/test_host/tervane-test-host npm run e2e:bench:thumbnails

import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launchChromium } from "../support/chromium.mjs";
import { makeFolder } from "../support/folders.mjs";
import { pngBytes } from "../support/previewFiles.mjs";
import { commandOf, invoke, withHostPage } from "../support/page.mjs";

const IMAGES = 2000;
const RUNS = 3;
const VIEWPORT = { width: 1280, height: 800 };

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

/** A host on an empty thumbnail cache of its own, removed afterwards. */
async function withFreshCache(browser, launchArguments, body) {
  const cache = await mkdtemp(join(tmpdir(), "tervane-bench-cache-"));
  try {
    await withHostPage(browser, { XDG_CACHE_HOME: cache }, body, { viewport: VIEWPORT }, launchArguments);
  } finally {
    await rm(cache, { recursive: true, force: true });
  }
}

/** Every item the icons view draws shows its thumbnail, checked in the page on every frame. */
const allDrawn = () => {
  const view = document.querySelector('[data-view="icons"]');
  const items = view?.querySelectorAll("[data-entry-id]").length ?? 0;
  return items > 0 && view.querySelectorAll('[data-icon="thumbnail"]').length === items;
};

async function inPage(browser, root, path) {
  let elapsed;
  const batches = [];
  await withFreshCache(browser, [root], async (page, host) => {
    let first;
    page.on("request", (request) => {
      if (commandOf(request) !== "get_thumbnails") return;
      first ??= performance.now();
      batches.push(JSON.parse(request.postData()).args.requests);
    });
    await page.goto(host.pageUrl);
    await invoke(page, "save_view_memory", { provider: "local", path, prefs: { viewMode: "icons", iconSize: "large" } });
    await page.locator(`[data-entry-id="${path}"]`).dblclick();
    await page.waitForFunction(allDrawn, null, { timeout: 120_000, polling: "raf" });
    elapsed = performance.now() - first;
  });
  return { elapsed, batches };
}

/** The same batches, one in flight at a time as the page sends them, on the page's own clock. */
async function straight(browser, root, batches) {
  let elapsed;
  await withFreshCache(browser, [root], async (page, host) => {
    await page.goto(host.pageUrl);
    await page.locator("[data-entry-id]").first().waitFor();
    elapsed = await page.evaluate(async (all) => {
      const start = performance.now();
      for (const requests of all) await window.__TERVANE_HOST__.invoke("get_thumbnails", { requests });
      return performance.now() - start;
    }, batches);
  });
  return elapsed;
}

const folder = await makeFolder({ folders: { photos: [] } });
const path = join(folder.root, "photos");
for (let index = 0; index < IMAGES; index += 1) await writeFile(join(path, `photo-${String(index).padStart(4, "0")}.png`), pngBytes(640 + (index % 7), 480));
const browser = await launchChromium();
try {
  const pages = [];
  const references = [];
  for (let i = 0; i < RUNS; i++) {
    const run = await inPage(browser, folder.root, path);
    pages.push(run);
    references.push(await straight(browser, folder.root, run.batches));
  }
  const show = (ms) => `${ms.toFixed(0)} ms`;
  const page = median(pages.map((run) => run.elapsed));
  const reference = median(references);
  const items = pages[0].batches.reduce((sum, batch) => sum + batch.length, 0);
  console.log(
    `thumbnails of the first screen of ${IMAGES} images in the icons view on ${process.env.TERVANE_TEST_HOST ?? "the Debug build's test host"}, median of ${RUNS} runs`,
  );
  console.log(`  get_thumbnails called straight: ${show(reference)}   (${pages[0].batches.length} batches, ${items} thumbnails)`);
  console.log(`  every drawn item's thumbnail:   ${show(page)}   (${(page / reference).toFixed(2)} x straight; target at most 1.3 x)`);
  console.log(`  runs (page / straight): ${pages.map((run, i) => `${show(run.elapsed)} / ${show(references[i])}`).join(", ")}`);
} finally {
  await browser.close();
  await folder.remove();
}
