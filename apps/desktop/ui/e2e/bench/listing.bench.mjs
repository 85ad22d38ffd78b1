// Bench mode of the end-to-end suite (not a test): a folder of 100000 empty files opened in the
// details view against the real back end; prints the time from the listing request to the
// first drawn rows (also on the page's own clock) and to the complete sorted list (and the back
// end's own time for the stream), the median of a few runs, each beside `find -maxdepth 1
// -printf` over the same folder in the same rounds; and the resident memory of the back end and
// the page's process with the folder open. Run it against the release build's test host:
//   TERVANE_TEST_HOST=build/release/apps/desktop/tools/test_host/tervane-test-host npm run e2e:bench

import { spawnSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { launchChromium } from "../support/chromium.mjs";
import { makeFolder } from "../support/folders.mjs";
import { answerOf, commandOf, withHostPage } from "../support/page.mjs";

const ENTRIES = 100000;
const RUNS = 3;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

/** The reference: find's listing of the same folder, its output discarded. */
function runFind(root) {
  const start = performance.now();
  const result = spawnSync("find", [root, "-maxdepth", "1", "-printf", "%s %T@ %y %p\n"], { stdio: ["ignore", "ignore", "inherit"] });
  if (result.status !== 0) throw new Error("find failed");
  return performance.now() - start;
}

function residentMiB(pid) {
  const status = readFileSync(`/proc/${pid}/status`, "utf8");
  return Number(/VmRSS:\s+(\d+) kB/.exec(status)[1]) / 1024;
}

async function rendererIds(browser) {
  const session = await browser.newBrowserCDPSession();
  const { processInfo } = await session.send("SystemInfo.getProcessInfo");
  await session.detach();
  return processInfo.filter((info) => info.type === "renderer").map((info) => info.id);
}

/** The resident memory of the back end and of the renderer the page came to (those the browser had before are not counted). */
async function memory(browser, hostPid, before) {
  const all = await rendererIds(browser);
  const pages = all.filter((id) => !before.includes(id));
  const page = (pages.length ? pages : all).reduce((sum, id) => sum + residentMiB(id), 0);
  return { backEnd: residentMiB(hostPid), page };
}

/**
 * Runs in the page before its scripts: notes when the listing is asked for and when the first
 * row is in the document and its frame begins, on the page's own clock. Seen from here the same
 * moments arrive later by the round trips to the browser, which a loaded machine stretches.
 */
function notePageTimes() {
  const times = {};
  window.__LISTING_TIMES__ = times;
  const send = window.fetch;
  window.fetch = function (url, init) {
    if (typeof init?.body === "string" && init.body.includes('"list_directory_stream"')) times.requested ??= performance.now();
    return send.apply(this, arguments);
  };
  new MutationObserver((_, observer) => {
    if (!document.querySelector("[data-entry-id]")) return;
    observer.disconnect();
    times.rows = performance.now();
    requestAnimationFrame(() => (times.frame = performance.now()));
  }).observe(document, { subtree: true, childList: true });
}

async function once(browser, root) {
  let firstRows;
  let pageFirstRows;
  let complete;
  let backEnd;
  let resident;
  await withHostPage(
    browser,
    {},
    async (page, host) => {
      let requested;
      page.on("request", (request) => {
        if (commandOf(request) === "list_directory_stream") requested ??= performance.now();
      });
      const answer = page.waitForResponse(answerOf("list_directory_stream"), { timeout: 120_000 });
      const renderersBefore = await rendererIds(browser);
      await page.addInitScript(notePageTimes);
      await page.goto(host.pageUrl);
      // Checked in the page on every frame: waitForSelector polls from here, up to 500 ms apart.
      await page.waitForFunction(() => document.querySelector("[data-entry-id]") !== null, null, { timeout: 120_000, polling: "raf" });
      firstRows = performance.now() - requested;
      await page.waitForFunction(
        (count) => {
          const view = document.querySelector('[data-testid="details-view"]');
          return view?.getAttribute("aria-busy") === "false" && view.getAttribute("aria-rowcount") === String(count);
        },
        ENTRIES,
        { timeout: 120_000, polling: "raf" },
      );
      complete = performance.now() - requested;
      const times = await page.evaluate(() => window.__LISTING_TIMES__);
      pageFirstRows = times.frame - times.requested;
      backEnd = (await (await answer).json()).value.elapsedMs;
      resident = await memory(browser, host.pid, renderersBefore);
      const first = await page.$eval("[data-entry-id]", (row) => row.dataset.entryId);
      if (!first.endsWith("/file-1")) throw new Error(`the list does not start with file-1 but ${first}`);
    },
    { viewport: { width: 1280, height: 800 } },
    [root],
  );
  return { firstRows, pageFirstRows, complete, backEnd, resident };
}

const folder = await makeFolder({ files: ENTRIES });
const browser = await launchChromium();
try {
  const runs = [];
  const finds = [];
  runFind(folder.root); // warms the directory cache for both
  for (let i = 0; i < RUNS; i++) {
    finds.push(runFind(folder.root));
    runs.push(await once(browser, folder.root));
  }
  const show = (ms) => `${ms.toFixed(0)} ms`;
  const find = median(finds);
  const firstRows = median(runs.map((run) => run.firstRows));
  const complete = median(runs.map((run) => run.complete));
  const backEnd = median(runs.map((run) => run.resident.backEnd));
  const page = median(runs.map((run) => run.resident.page));
  console.log(`listing of ${ENTRIES} entries in the page on ${process.env.TERVANE_TEST_HOST ?? "the Debug build's test host"}, median of ${RUNS} runs`);
  console.log(`  find reference:       ${show(find)}`);
  console.log(`  first rows:           ${show(firstRows)}   (target under 150 ms)`);
  console.log(`  first rows, page's own clock: ${show(median(runs.map((run) => run.pageFirstRows)))}   (request to the frame that draws them)`);
  console.log(`  complete sorted list: ${show(complete)}   (${(complete / find).toFixed(2)} x find; target within 3 x)`);
  console.log(`  back end's stream:    ${show(median(runs.map((run) => run.backEnd)))}`);
  console.log(
    `  runs (first rows, on the page's clock, complete): ${runs.map((run) => `${show(run.firstRows)} / ${show(run.pageFirstRows)} / ${show(run.complete)}`).join(", ")}`,
  );
  console.log(
    `  resident memory with the folder open: back end ${backEnd.toFixed(0)} MiB + page ${page.toFixed(0)} MiB = ${(backEnd + page).toFixed(0)} MiB (target at most 400)`,
  );
} finally {
  await browser.close();
  await folder.remove();
}
