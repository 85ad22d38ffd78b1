// Bench mode of the end-to-end suite (not a test): 20 000 search results in the result grid
// beside the details view of a folder of 20 000 files, in the same run. Each view is scrolled
// by a fixed step on every animation frame; the bench prints the mean and the 95th percentile
// frame time, the frames per second and the most row elements in the page, the median of a few
// runs. The search answer is the back end's row format for the folder's own files, handed to
// the page in place of the live walk (which stops at its cap long before 20 000 hits), so the
// page's drawing is what is measured. Run it against the release build's test host:
//   TERVANE_TEST_HOST=build/release/apps/desktop/tools/test_host/tervane-test-host npm run e2e:bench:results

import { launchChromium } from "../support/chromium.mjs";
import { makeFolder } from "../support/folders.mjs";
import { commandOf, withHostPage } from "../support/page.mjs";

const FILES = 20000;
const RUNS = 3;
const FRAMES = 300;
const STEP_PX = 90;
const VIEWPORT = { width: 1440, height: 900 };

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

/** Scrolls the element by STEP_PX a frame for FRAMES frames; the frame times and the most rows drawn. */
const scrollFrames = ([selector, frames, step]) =>
  new Promise((resolve) => {
    const view = document.querySelector(selector);
    const times = [];
    let rows = 0;
    let last = performance.now();
    const frame = (now) => {
      times.push(now - last);
      last = now;
      rows = Math.max(rows, view.querySelectorAll("[data-entry-id]").length);
      if (view.scrollTop + view.clientHeight >= view.scrollHeight) view.scrollTop = 0;
      else view.scrollTop += step;
      if (times.length < frames) requestAnimationFrame(frame);
      else resolve({ times: times.slice(5), rows });
    };
    requestAnimationFrame(frame);
  });

function summary({ times, rows }) {
  const sorted = [...times].sort((a, b) => a - b);
  const mean = times.reduce((sum, time) => sum + time, 0) / times.length;
  return { mean, p95: sorted[Math.floor(sorted.length * 0.95)], fps: 1000 / mean, rows };
}

function searchAnswer(root) {
  const items = Array.from({ length: FILES }, (_, index) => ({
    path: `${root}/file-${index + 1}`,
    name: `file-${index + 1}`,
    kind: "other",
    size: 0,
    modifiedMs: Date.now() - index * 60_000,
    createdMs: null,
    extension: "",
    kindLabel: null,
    mime: null,
    tags: index % 10 === 0 ? ["Work"] : [],
    comment: "",
    folder: root,
    snippet: index % 3 === 0 ? `a line that mentions file ${index + 1} in its text` : null,
    hidden: false,
    system: false,
    contentIndexed: false,
    indexed: false,
    takenMs: null,
  }));
  return {
    ok: true,
    value: { items, total: FILES, scanned: FILES, tookMs: 1, source: "live", cancelled: false, truncated: false, highlightTerms: ["file"], warnings: [] },
  };
}

async function run(browser, root) {
  let details;
  let results;
  await withHostPage(
    browser,
    {},
    async (page, host) => {
      await page.route("**/invoke", (route) =>
        commandOf(route.request()) === "search_items"
          ? route.fulfill({ contentType: "application/json", body: JSON.stringify(searchAnswer(root)) })
          : route.continue(),
      );
      await page.goto(host.pageUrl);
      await page.waitForFunction((count) => document.querySelector('[data-testid="details-view"]')?.getAttribute("aria-rowcount") === String(count), FILES, {
        timeout: 120_000,
      });
      details = summary(await page.evaluate(scrollFrames, ['[data-testid="details-view"]', FRAMES, STEP_PX]));
      await page.getByRole("searchbox", { name: "Search files and folders" }).fill("file");
      await page.waitForFunction((count) => document.querySelector('[data-testid="search-results"]')?.getAttribute("aria-rowcount") === String(count), FILES, {
        timeout: 120_000,
      });
      results = summary(await page.evaluate(scrollFrames, ['[data-testid="search-results"]', FRAMES, STEP_PX]));
    },
    { viewport: VIEWPORT },
    [root],
  );
  return { details, results };
}

const folder = await makeFolder({ files: FILES });
const browser = await launchChromium();
try {
  const runs = [];
  for (let i = 0; i < RUNS; i++) runs.push(await run(browser, folder.root));
  const pick = (view, key) => median(runs.map((one) => one[view][key]));
  const line = (view) =>
    `mean ${pick(view, "mean").toFixed(2)} ms, p95 ${pick(view, "p95").toFixed(2)} ms, ${pick(view, "fps").toFixed(1)} frames/s, at most ${Math.max(...runs.map((one) => one[view].rows))} rows drawn`;
  console.log(
    `${FILES} rows scrolled ${STEP_PX} px a frame for ${FRAMES} frames on ${process.env.TERVANE_TEST_HOST ?? "the Debug build's test host"}, median of ${RUNS} runs`,
  );
  console.log(`  details view of the folder: ${line("details")}`);
  console.log(`  search result grid:         ${line("results")}`);
  const ratio = pick("results", "mean") / pick("details", "mean");
  console.log(`  result grid / details view frame time: ${ratio.toFixed(2)} x (target at most 1.2 x; at least 55 frames/s, at most 300 rows)`);
} finally {
  await browser.close();
  await folder.remove();
}
