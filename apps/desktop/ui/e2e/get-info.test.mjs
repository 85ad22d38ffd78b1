// Get Info in headless Chromium against the real back end: a file, a customised folder and a
// broken symbolic link, each opened with the properties key; a change of the read-only switch
// reaches the file. The panel is photographed in both themes.

import assert from "node:assert/strict";
import { stat, symlink, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { launchChromium } from "./support/chromium.mjs";
import { makeFolder } from "./support/folders.mjs";
import { invoke, screenshotPath, TEST_TIMEOUT_MS, withHostPage } from "./support/page.mjs";

const VIEWPORT = { width: 1280, height: 860 };

let browser;
before(async () => (browser = await launchChromium()));
after(async () => browser?.close());

async function withFolder(body, colorScheme = "light") {
  const folder = await makeFolder({ folders: { photos: [] } });
  try {
    await writeFile(join(folder.root, "report.txt"), "quarterly figures\n");
    await writeFile(join(folder.root, "photos", "one.txt"), "1");
    await symlink(join(folder.root, "gone.txt"), join(folder.root, "old link"));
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

// The panel's opening animation ends before a photograph: half faded, the list shows through it.
const settledAnimations = (page) => page.waitForFunction(() => document.getAnimations().every((animation) => animation.playState !== "running"));

async function openInfo(page, name) {
  await row(page, name).click();
  await page.keyboard.press("Alt+Enter");
  const dialog = page.getByRole("dialog", { name: `${name} Info` });
  await dialog.getByRole("article", { name }).waitFor();
  await settledAnimations(page);
  return dialog;
}

describe("Get Info", () => {
  for (const colorScheme of ["light", "dark"]) {
    test(`shows a file, a customised folder and a broken link (${colorScheme})`, { timeout: TEST_TIMEOUT_MS }, async () => {
      await withFolder(async (page, host, root) => {
        await page.goto(host.pageUrl);
        await row(page, "report.txt").waitFor();
        await invoke(page, "set_folder_customization", { path: join(root, "photos"), color: "#2e7d32", label: "Holiday", icon: null });

        const file = await openInfo(page, "report.txt");
        await file.getByText("18 bytes", { exact: true }).waitFor();
        await file.getByText("Text Document", { exact: true }).first().waitFor();
        await page.screenshot({ path: await screenshotPath(`get-info-file-${colorScheme}.png`) });
        await file.getByRole("switch", { name: "Read-only" }).click();
        await file.getByRole("switch", { name: "Read-only", checked: true }).waitFor();
        assert.equal((await stat(join(root, "report.txt"))).mode & 0o222, 0);
        await file.getByRole("button", { name: "Close" }).first().click();
        await file.waitFor({ state: "detached" });

        const folder = await openInfo(page, "photos");
        await folder.getByText("1 item").waitFor();
        await folder.getByText("Holiday").waitFor();
        await page.keyboard.press("Escape");
        await folder.waitFor({ state: "detached" });

        const link = await openInfo(page, "old link");
        await link.getByText("Broken", { exact: true }).waitFor();
        await page.screenshot({ path: await screenshotPath(`get-info-link-${colorScheme}.png`) });
      }, colorScheme);
    });
  }
});
