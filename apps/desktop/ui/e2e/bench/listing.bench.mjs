// Bench mode of the end-to-end suite (not a test): a folder of 100000 empty files opened in the
// details view against the real back end; prints the time from the listing request to the
// first drawn rows and to the complete sorted list (and the back end's own time for the
// stream), the median of a few runs.

import { launchChromium } from "../support/chromium.mjs";
import { makeFolder } from "../support/folders.mjs";
import { answerOf, commandOf, withHostPage } from "../support/page.mjs";

const ENTRIES = 100000;
const RUNS = 3;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function once(browser, root) {
  let firstRows;
  let complete;
  let backEnd;
  await withHostPage(
    browser,
    {},
    async (page, host) => {
      let requested;
      page.on("request", (request) => {
        if (commandOf(request) === "list_directory_stream") requested ??= performance.now();
      });
      const answer = page.waitForResponse(answerOf("list_directory_stream"), { timeout: 120_000 });
      await page.goto(host.pageUrl);
      await page.waitForSelector("[data-entry-id]", { timeout: 120_000, polling: "raf" });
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
      backEnd = (await (await answer).json()).value.elapsedMs;
      const first = await page.$eval("[data-entry-id]", (row) => row.dataset.entryId);
      if (!first.endsWith("/file-1")) throw new Error(`the list does not start with file-1 but ${first}`);
    },
    { viewport: { width: 1280, height: 800 } },
    [root],
  );
  return { firstRows, complete, backEnd };
}

const folder = await makeFolder({ files: ENTRIES });
const browser = await launchChromium();
try {
  const runs = [];
  for (let i = 0; i < RUNS; i++) runs.push(await once(browser, folder.root));
  const show = (ms) => `${ms.toFixed(0)} ms`;
  console.log(`listing of ${ENTRIES} entries, median of ${RUNS} runs`);
  console.log(`  first rows:           ${show(median(runs.map((run) => run.firstRows)))}`);
  console.log(`  complete sorted list: ${show(median(runs.map((run) => run.complete)))}`);
  console.log(`  back end's stream:    ${show(median(runs.map((run) => run.backEnd)))}`);
  console.log(`  runs: ${runs.map((run) => `${show(run.firstRows)} / ${show(run.complete)}`).join(", ")}`);
} finally {
  await browser.close();
  await folder.remove();
}
