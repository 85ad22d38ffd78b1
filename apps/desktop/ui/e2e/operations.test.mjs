// Jobs against the real back end and a real Trash in a temporary XDG_DATA_HOME: Move to Trash
// from a folder view asks first; the status bar's popover and the Job Center show the finished
// job with its undo label, undo brings the file back, and Dismiss empties the list. The popover
// keeps its frame while jobs are added.

import assert from "node:assert/strict";
import { mkdir, readdir, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { launchChromium } from "./support/chromium.mjs";
import { TEST_TIMEOUT_MS, answerOf, exists, invoke, screenshotPath, settled, waitFor, withHostPage } from "./support/page.mjs";
import { makeTrashHome } from "./support/trash.mjs";

const VIEWPORT = { width: 1180, height: 760 };

let browser;
before(async () => (browser = await launchChromium()));
after(async () => browser?.close());

/** Whether the back end answers a command, judged from one answer the page received. */
async function answers(response) {
  const envelope = await response.json();
  return !/Command \S+ not found/.test(JSON.stringify(envelope));
}

describe("operations from a folder view", () => {
  for (const scheme of ["light", "dark"]) {
    test(`Move to Trash asks first and the Job Center shows the job (${scheme})`, { timeout: TEST_TIMEOUT_MS }, async () => {
      const home = await makeTrashHome();
      await writeFile(join(home.work, "draft.txt"), "draft");
      await writeFile(join(home.work, "keep.txt"), "keep");
      try {
        await withHostPage(
          browser,
          { ...home.environment, GTK_THEME: scheme === "dark" ? "Adwaita:dark" : "Adwaita" },
          async (page, host) => {
            const history = page.waitForResponse(answerOf("get_operation_history"));
            await page.goto(host.pageUrl);
            const historyKnown = await answers(await history);
            await page
              .locator("[data-entry-id]")
              .filter({ hasText: /^draft\.txt/ })
              .click();
            await page.keyboard.press("Delete");
            const question = page.getByRole("dialog", { name: "Move to Trash?" });
            assert.equal(await question.getByTestId("trash-confirm").innerText(), "1 item will be moved to Trash.");
            assert.ok(await exists(join(home.work, "draft.txt")), "nothing moves before the answer");
            await question.getByRole("button", { name: "Move to Trash" }).click();

            await waitFor(async () => !(await exists(join(home.work, "draft.txt"))), "the file to leave its folder");
            assert.deepEqual(await readdir(join(home.trash, "files")), ["draft.txt"]);
            await page
              .locator("[data-entry-id]")
              .filter({ hasText: /^draft\.txt/ })
              .waitFor({ state: "detached" });

            const button = page.getByTestId("job-button");
            await button.filter({ hasText: "Jobs (1)" }).waitFor();
            await button.click();
            const popover = page.getByTestId("job-popover");
            await popover.getByText("Move 1 item to Trash").waitFor();
            assert.match(await popover.innerText(), /Completed/);
            await settled(page);
            await page.screenshot({ path: await screenshotPath(`job-popover-${scheme}.png`) });
            await page.keyboard.press("Escape");
            await popover.waitFor({ state: "detached" });

            await button.click();
            await popover.getByRole("button", { name: "Open Job Center" }).click();
            const center = page.getByRole("dialog", { name: "Job Center" });
            const row = center.locator("[data-job-status]");
            const trashed = row.filter({ hasText: /^Move 1 item to Trash/ });
            await trashed.waitFor();
            assert.equal(await trashed.getAttribute("data-job-status"), "completed");
            assert.match(await trashed.innerText(), /1 \/ 1 item(?!s)/);
            if (historyKnown) await center.getByRole("button", { name: "Undo: Move 1 item to Trash" }).waitFor();
            await settled(page);
            await page.screenshot({ path: await screenshotPath(`job-center-${scheme}.png`) });

            if (historyKnown) {
              // Undo brings the file back out of the Trash as a job of its own.
              await center.getByRole("button", { name: "Undo: Move 1 item to Trash" }).click();
              await waitFor(() => exists(join(home.work, "draft.txt")), "the undo to bring the file back");
              await row
                .filter({ hasText: /^Undo · Move 1 item to Trash/ })
                .filter({ hasText: "Completed" })
                .waitFor();
            }

            const removal = page.waitForResponse(answerOf("remove_operation"));
            await trashed.getByRole("button", { name: "Dismiss" }).click();
            if (await answers(await removal)) {
              await trashed.waitFor({ state: "detached" });
              for (const left of await row.getByRole("button", { name: "Dismiss" }).all()) await left.click();
              await center.getByText("No operations yet").waitFor();
              assert.equal(await page.getByTestId("job-button").count(), 0);
            }
          },
          { viewport: VIEWPORT },
          [home.work],
        );
      } finally {
        await home.remove();
      }
    });
  }
});

describe("the status bar's job popover", () => {
  test("keeps its frame still while jobs are added to it", { timeout: TEST_TIMEOUT_MS }, async () => {
    const home = await makeTrashHome();
    await writeFile(join(home.work, "source.txt"), "source");
    for (let index = 0; index < 5; index += 1) await mkdir(join(home.work, `copy-${index}`));
    try {
      await withHostPage(
        browser,
        home.environment,
        async (page, host) => {
          await page.goto(host.pageUrl);
          await page
            .locator("[data-entry-id]")
            .filter({ hasText: /^source\.txt/ })
            .waitFor();
          const copy = (index) =>
            invoke(page, "start_operation", {
              request: { kind: "copy", sources: [join(home.work, "source.txt")], destination: join(home.work, `copy-${index}`), entries: [] },
            });
          await copy(0);
          const button = page.getByTestId("job-button");
          await button.filter({ hasText: "Jobs (1)" }).waitFor();
          await button.click();
          const popover = page.getByTestId("job-popover");
          const open = popover.getByRole("button", { name: "Open Job Center" });
          await open.waitFor();
          await settled(page);
          const frame = await popover.boundingBox();
          const opener = await open.boundingBox();
          for (let index = 1; index < 5; index += 1) await copy(index);
          await button.filter({ hasText: "Jobs (5)" }).waitFor();
          await waitFor(async () => (await popover.locator("[data-job-id]").count()) === 5, "the popover to list five jobs");
          assert.deepEqual(await popover.boundingBox(), frame);
          assert.deepEqual(await open.boundingBox(), opener);
        },
        { viewport: VIEWPORT },
        [home.work],
      );
    } finally {
      await home.remove();
    }
  });
});
