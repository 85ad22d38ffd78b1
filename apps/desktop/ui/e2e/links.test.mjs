// Shortcuts in headless Chromium against the real back end: the new-shortcut dialog makes a
// symbolic link next to a picked file and selects it, and a link whose target is gone opens the
// broken-link dialog instead. The dialogs are photographed in both themes.

import assert from "node:assert/strict";
import { lstat, readlink, symlink, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { launchChromium } from "./support/chromium.mjs";
import { makeFolder } from "./support/folders.mjs";
import { screenshotPath, TEST_TIMEOUT_MS, withHostPage } from "./support/page.mjs";

const VIEWPORT = { width: 1280, height: 800 };

let browser;
before(async () => (browser = await launchChromium()));
after(async () => browser?.close());

async function withFolder(prepare, body, colorScheme = "light") {
  const folder = await makeFolder({ folders: { docs: [] } });
  try {
    await prepare(folder.root);
    await withHostPage(
      browser,
      { GTK_THEME: colorScheme === "dark" ? "Adwaita:dark" : "Adwaita" },
      (page, host) => body(page, host, folder.root),
      { viewport: VIEWPORT, colorScheme },
      [folder.root],
    );
  } finally {
    await folder.remove();
  }
}

const row = (page, name) => page.locator('[data-testid="details-view"] [data-entry-id]', { hasText: name });
const selectedNames = (page) =>
  page.$$eval('[data-testid="details-view"] [aria-selected="true"]', (rows) => rows.map((item) => item.querySelector('[role="gridcell"]').textContent));

describe("shortcuts", () => {
  for (const colorScheme of ["light", "dark"]) {
    test(`are made through the new-shortcut dialog (${colorScheme})`, { timeout: TEST_TIMEOUT_MS }, async () => {
      await withFolder(
        (root) => writeFile(join(root, "report.txt"), "x"),
        async (page, host, root) => {
          await page.goto(host.pageUrl);
          await row(page, "report.txt").waitFor();
          await page.getByRole("button", { name: "New", exact: true }).click();
          await page.getByRole("menuitem", { name: "Shortcut / Alias" }).click();
          const dialog = page.getByRole("dialog", { name: "New Shortcut / Alias" });
          await dialog.getByRole("button", { name: "docs" }).waitFor();
          await dialog.getByRole("button", { name: "report.txt" }).click();
          assert.equal(await dialog.getByLabel("Target").inputValue(), join(root, "report.txt"));
          await page.waitForTimeout(200);
          await page.screenshot({ path: await screenshotPath(`links-new-${colorScheme}.png`) });

          await dialog.getByRole("button", { name: "Create" }).click();
          await dialog.waitFor({ state: "detached" });
          const made = join(root, "report - Shortcut.txt");
          assert.ok((await lstat(made)).isSymbolicLink());
          assert.equal(await readlink(made), join(root, "report.txt"));
          await row(page, "report - Shortcut.txt").waitFor();
          await page.waitForFunction(() => document.querySelectorAll('[data-testid="details-view"] [aria-selected="true"]').length === 1);
          assert.deepEqual(await selectedNames(page), ["report - Shortcut.txt"]);
        },
        colorScheme,
      );
    });

    test(`whose target is gone open the broken-link dialog (${colorScheme})`, { timeout: TEST_TIMEOUT_MS }, async () => {
      await withFolder(
        (root) => symlink(join(root, "gone.txt"), join(root, "dangling")),
        async (page, host, root) => {
          await page.goto(host.pageUrl);
          await row(page, "dangling").dblclick();
          const dialog = page.getByRole("dialog", { name: "Shortcut target missing" });
          await dialog.getByText(`The target for "dangling" no longer exists (${join(root, "gone.txt")}).`).waitFor();
          assert.equal(await dialog.getByLabel("New target").inputValue(), join(root, "gone.txt"));
          await page.waitForTimeout(200);
          await page.screenshot({ path: await screenshotPath(`links-broken-${colorScheme}.png`) });
          await dialog.getByRole("button", { name: "Cancel" }).click();
          await dialog.waitFor({ state: "detached" });
        },
        colorScheme,
      );
    });
  }
});
