// Sending items to the other pane in headless Chromium against the real back end: with a folder
// in each pane of the split view, "Copy to other pane" from More actions copies the selected file
// into the other pane's folder on disk, "Move to other pane" from the tab menu moves one there, and
// F5 copies another.

import assert from "node:assert/strict";
import { readdir } from "node:fs/promises";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { launchChromium } from "./support/chromium.mjs";
import { makeFolder } from "./support/folders.mjs";
import { exists, screenshotPath, settled, TEST_TIMEOUT_MS, waitFor, withHostPage } from "./support/page.mjs";

const VIEWPORT = { width: 1280, height: 800 };

let browser;
before(async () => (browser = await launchChromium()));
after(async () => browser?.close());

const pane = (page, name) => page.getByRole("region", { name });
const rowNames = (scope) => scope.locator('[data-testid="details-view"] [role="gridcell"]:first-child').allTextContents();

async function waitRows(scope, expected) {
  await scope.locator('[data-testid="details-view"][aria-busy="false"]').waitFor();
  const same = async () => JSON.stringify(await rowNames(scope)) === JSON.stringify(expected);
  await waitFor(same, `the rows ${expected.join(", ")}`).catch(async () => assert.deepEqual(await rowNames(scope), expected));
}

describe("the other pane", () => {
  test("takes a copy from More actions and a move from the tab menu, on disk", { timeout: TEST_TIMEOUT_MS }, async () => {
    const folder = await makeFolder({ folders: { alpha: ["a.txt", "b.txt", "c.txt"], beta: [] } });
    const alpha = join(folder.root, "alpha");
    const beta = join(folder.root, "beta");
    try {
      await withHostPage(
        browser,
        {},
        async (page, host) => {
          await page.goto(host.pageUrl);
          await waitRows(page, ["alpha", "beta"]);
          await page.getByRole("button", { name: "More actions" }).click();
          await page.getByRole("menuitem", { name: "Split view" }).click();

          const primary = pane(page, "Primary pane");
          const secondary = pane(page, "Secondary pane");
          await waitRows(secondary, ["alpha", "beta"]);
          await secondary.getByRole("gridcell", { name: "beta", exact: true }).dblclick();
          await secondary.getByText("This folder is empty", { exact: true }).waitFor();
          await primary.getByRole("gridcell", { name: "alpha", exact: true }).dblclick();
          await waitRows(primary, ["a.txt", "b.txt", "c.txt"]);

          await primary.getByRole("gridcell", { name: "a.txt", exact: true }).click();
          await page.getByRole("button", { name: "More actions" }).click();
          await page.getByRole("menuitem", { name: "Merge All Windows into Tabs" }).waitFor();
          await settled(page);
          await page.screenshot({ path: await screenshotPath("panes-more-actions.png") });
          await page.getByRole("menuitem", { name: "Copy to other pane" }).click();
          await waitFor(() => exists(join(beta, "a.txt")), "the copy in the other pane's folder");
          assert.ok(await exists(join(alpha, "a.txt")), "a copy leaves the original");
          await waitRows(secondary, ["a.txt"]);

          await primary.getByRole("gridcell", { name: "b.txt", exact: true }).click();
          await page.emulateMedia({ colorScheme: "dark" });
          await page.waitForFunction(() => document.documentElement.dataset.theme === "dark");
          await page.getByRole("group", { name: "Tabs" }).getByRole("button", { name: "alpha", exact: true }).click({ button: "right" });
          await page.getByRole("menuitem", { name: "Move to other pane" }).waitFor();
          // The colours ease over to the new theme.
          await page.waitForTimeout(500);
          await settled(page);
          await page.screenshot({ path: await screenshotPath("panes-tab-menu-dark.png") });
          await page.getByRole("menuitem", { name: "Move to other pane" }).click();
          await waitFor(async () => !(await exists(join(alpha, "b.txt"))), "the moved file to leave its folder");
          assert.deepEqual((await readdir(beta)).sort(), ["a.txt", "b.txt"]);
          await waitRows(primary, ["a.txt", "c.txt"]);
          await waitRows(secondary, ["a.txt", "b.txt"]);

          await primary.getByRole("gridcell", { name: "c.txt", exact: true }).click();
          await page.keyboard.press("F5");
          await waitFor(() => exists(join(beta, "c.txt")), "the copy made by F5");
          await waitRows(primary, ["a.txt", "c.txt"]);
          await waitRows(secondary, ["a.txt", "b.txt", "c.txt"]);
        },
        { viewport: VIEWPORT },
        [folder.root],
      );
    } finally {
      await folder.remove();
    }
  });
});
