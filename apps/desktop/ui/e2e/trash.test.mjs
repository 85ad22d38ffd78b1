// The Trash tab against the real back end and a real Trash in a temporary XDG_DATA_HOME: seeded
// entries in five columns with the unreadable chip and the status summary; restore, a keep-both
// conflict, an error prompt answered Skip, Delete Immediately and Empty Trash with and without
// their confirmation, each checked on disk.

import assert from "node:assert/strict";
import { readdir, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { launchChromium } from "./support/chromium.mjs";
import { TEST_TIMEOUT_MS, exists, screenshotPath, settled, waitFor, withHostPage } from "./support/page.mjs";
import { makeTrashHome } from "./support/trash.mjs";

const VIEWPORT = { width: 1180, height: 760 };
const SEEDED = [
  { name: "alpha.txt", deletedAt: "2026-01-06T10:00:00" },
  { name: "beta.txt", deletedAt: "2026-01-05T10:00:00" },
  { name: "ghost.txt", deletedAt: "2026-01-04T10:00:00", data: false },
  { name: "gamma", deletedAt: "2026-01-03T10:00:00", folder: true },
  { name: "delta.txt", deletedAt: "2026-01-02T10:00:00" },
  { name: "epsilon.txt", deletedAt: "2026-01-01T10:00:00" },
];

let browser;
before(async () => (browser = await launchChromium()));
after(async () => browser?.close());

const view = (page) => page.getByTestId("trash-view");
const row = (page, name) =>
  view(page)
    .locator("[data-entry-id]")
    .filter({ hasText: new RegExp(`^${name.replace(".", "\\.")}`) });
const rowNames = (page) => view(page).locator("[data-entry-id] [role=gridcell]:first-child").allInnerTexts();

async function openTrash(page, count) {
  await page
    .getByTestId("sidebar")
    .locator("[data-sidebar-item]")
    .filter({ hasText: /^Trash$/ })
    .click();
  if (count === 0) return page.getByText("Trash is empty").waitFor();
  await page.waitForFunction((expected) => document.querySelector('[data-testid="trash-view"]')?.getAttribute("aria-rowcount") === String(expected), count);
}

async function waitRows(page, count) {
  await page.waitForFunction((expected) => {
    const grid = document.querySelector('[data-testid="trash-view"]');
    return grid?.getAttribute("aria-busy") === "false" && grid.getAttribute("aria-rowcount") === String(expected);
  }, count);
}

/** Writes a setting through the back end; the page reads it after a reload. */
async function setGeneral(page, change) {
  await page.evaluate(async (values) => {
    const host = window.__TERVANE_HOST__;
    const settings = await host.invoke("get_settings", {});
    Object.assign(settings.general, values);
    await host.invoke("update_settings", { settings });
  }, change);
  await page.reload();
}

describe("the Trash tab", () => {
  for (const scheme of ["light", "dark"]) {
    test(`lists, restores, deletes and empties a real Trash (${scheme})`, { timeout: TEST_TIMEOUT_MS * 2 }, async () => {
      const home = await makeTrashHome(SEEDED);
      const files = join(home.trash, "files");
      try {
        await withHostPage(
          browser,
          { ...home.environment, GTK_THEME: scheme === "dark" ? "Adwaita:dark" : "Adwaita" },
          async (page, host) => {
            await page.goto(host.pageUrl);
            await openTrash(page, 6);
            assert.deepEqual(await view(page).getByRole("columnheader").allInnerTexts(), ["NAME", "ORIGINAL LOCATION", "DATE DELETED", "SIZE", "KIND"]);
            assert.deepEqual(await rowNames(page), ["alpha.txt", "beta.txt", "ghost.txt", "gamma", "delta.txt", "epsilon.txt"]);
            assert.equal(await page.getByTestId("trash-unreadable").innerText(), "1 unreadable");
            const gamma = await row(page, "gamma").getByRole("gridcell").allInnerTexts();
            assert.equal(gamma[1], join(home.work, "gamma"));
            assert.equal(gamma[4], "Folder");
            const status = page.getByTestId("status-bar");
            await status.getByText("6 items in Trash").waitFor();
            await row(page, "epsilon.txt").click();
            await status.getByText("6 items in Trash · 1 selected").waitFor();
            await page.screenshot({ path: await screenshotPath(`trash-tab-${scheme}.png`) });

            // Restore: the item is back where it was and leaves the list.
            await row(page, "alpha.txt").click();
            await page.getByRole("button", { name: "Restore", exact: true }).click();
            await waitFor(() => exists(join(home.work, "alpha.txt")), "alpha.txt to be restored");
            await waitRows(page, 5);

            // A taken name asks; Keep Both restores beside the item that took it.
            await writeFile(join(home.work, "beta.txt"), "a newer beta");
            await row(page, "beta.txt").click();
            await page.keyboard.press("Enter");
            const conflict = page.getByRole("dialog", { name: "An item with the same name already exists" });
            await conflict.waitFor();
            await page.keyboard.press("Escape");
            assert.equal(await conflict.count(), 1, "Escape leaves the question open");
            await conflict.getByRole("button", { name: "Keep Both" }).click();
            await waitFor(async () => (await readdir(home.work)).filter((name) => name.startsWith("beta")).length === 2, "a second beta");
            await waitRows(page, 4);

            // An entry without its data: the error prompt, answered Skip, leaves it listed.
            await row(page, "ghost.txt").click();
            await page.getByRole("button", { name: "Restore", exact: true }).click();
            const failure = page.getByRole("dialog", { name: "Could not complete the item" });
            await failure.getByText(/^Error: NOT_FOUND/).waitFor();
            await failure.getByRole("button", { name: "Skip", exact: true }).click();
            await failure.waitFor({ state: "detached" });
            await page.getByTestId("job-button").filter({ hasText: "Jobs (3)" }).waitFor();
            await waitRows(page, 4);

            await page.getByTestId("job-button").click();
            await page.getByTestId("job-popover").getByRole("button", { name: "Open Job Center" }).click();
            const center = page.getByRole("dialog", { name: "Job Center" });
            const states = () => center.locator("[data-job-status]").evaluateAll((rows) => rows.map((item) => item.dataset.jobStatus));
            await waitFor(async () => (await states()).length === 3, "three jobs in the Job Center");
            assert.deepEqual(await states(), ["completedWithErrors", "completed", "completed"]);
            await settled(page);
            await page.screenshot({ path: await screenshotPath(`job-center-failed-${scheme}.png`) });
            await page.keyboard.press("Escape");
            await center.waitFor({ state: "detached" });

            // Delete Immediately asks first, then the entry is gone from disk.
            await row(page, "delta.txt").click();
            await page.getByRole("button", { name: "Delete Immediately" }).click();
            const question = page.getByRole("dialog", { name: "Delete permanently?" });
            assert.equal(await question.getByTestId("trash-action-confirm").innerText(), "Permanently delete 1 item from Trash? This cannot be undone.");
            await question.getByRole("button", { name: "Delete Immediately" }).click();
            await waitFor(async () => !(await exists(join(files, "delta.txt"))), "delta.txt to be deleted");
            await waitRows(page, 3);

            // Empty Trash asks first and leaves nothing.
            await page.getByRole("button", { name: "Empty Trash" }).click();
            const emptying = page.getByRole("dialog", { name: "Empty Trash?" });
            assert.equal(await emptying.getByTestId("trash-action-confirm").innerText(), "Permanently delete all 3 items in Trash? This cannot be undone.");
            await emptying.getByRole("button", { name: "Empty Trash" }).click();
            await page.getByText("Trash is empty").waitFor();
            assert.deepEqual(await readdir(files), []);
            assert.deepEqual(await readdir(join(home.trash, "info")), []);
            for (const name of ["Restore", "Restore All", "Delete Immediately", "Empty Trash"]) {
              assert.equal(await page.getByRole("button", { name, exact: true }).isDisabled(), true, `${name} is disabled`);
            }

            // With the confirmation off, Empty Trash acts at once.
            await writeFile(join(files, "late.txt"), "late");
            await writeFile(
              join(home.trash, "info", "late.txt.trashinfo"),
              `[Trash Info]\nPath=${join(home.work, "late.txt")}\nDeletionDate=2026-01-07T10:00:00\n`,
            );
            await setGeneral(page, { confirmEmptyTrash: false });
            await openTrash(page, 1);
            await page.getByRole("button", { name: "Empty Trash" }).click();
            await page.getByText("Trash is empty").waitFor();
            assert.equal(await page.getByRole("dialog").count(), 0);
            assert.deepEqual(await readdir(files), []);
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
