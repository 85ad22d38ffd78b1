// The start-up check in headless Chromium against the real back end and a loopback release feed:
// with a repository configured, the window's first check finds a newer release and opens the
// update dialog; the dialog and the Updates section are photographed in both themes.

import assert from "node:assert/strict";
import { mkdir, mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { launchChromium } from "./support/chromium.mjs";
import { screenshotPath, settled, TEST_TIMEOUT_MS, withHostPage } from "./support/page.mjs";
import { startReleaseServer } from "./support/releaseServer.mjs";

const VIEWPORT = { width: 1280, height: 860 };

let browser;
let feed;

before(async () => {
  browser = await launchChromium();
  const asset = "tervane-1.4.0-x86_64.AppImage";
  feed = await startReleaseServer({
    "/repos/o/n/releases/latest": {
      tag_name: "v1.4.0",
      name: "Tervane 1.4.0",
      body: "- Faster folder listings\n- A new updates page",
      assets: [
        { name: asset, browser_download_url: "https://github.com/o/n/releases/download/v1.4.0/" + asset, size: 52_428_800, digest: `sha256:${"a".repeat(64)}` },
      ],
    },
  });
});

after(async () => {
  await browser?.close();
  await feed?.stop();
});

async function homeWithRepository() {
  const home = await mkdtemp(join(tmpdir(), "tervane-e2e-"));
  await mkdir(join(home, "config"), { recursive: true });
  const settings = { schemaVersion: 1, general: { onboardingCompleted: true }, updates: { repository: "o/n", autoDownload: false } };
  await writeFile(join(home, "config", "settings.json"), JSON.stringify(settings));
  return home;
}

describe("the start-up update check", () => {
  for (const colorScheme of ["light", "dark"]) {
    test(`opens the update dialog (${colorScheme} theme)`, { timeout: TEST_TIMEOUT_MS }, async () => {
      const home = await homeWithRepository();
      try {
        await withHostPage(
          browser,
          { ...feed.environment, GTK_THEME: colorScheme === "dark" ? "Adwaita:dark" : "Adwaita" },
          async (page, host) => {
            await page.goto(host.pageUrl);
            await page.getByTestId("app-shell").waitFor();
            await page.waitForFunction((scheme) => document.documentElement.dataset.theme === scheme, colorScheme);
            const dialog = page.getByRole("dialog", { name: "Tervane 1.4.0 is available" });
            await dialog.waitFor();
            assert.match(await dialog.innerText(), /You have version 1\.3\.2/);
            assert.match(await dialog.innerText(), /tervane-1\.4\.0-x86_64\.AppImage · 50 MB/);
            assert.match(await dialog.innerText(), /Faster folder listings/);
            await settled(page);
            await page.screenshot({ path: await screenshotPath(`update-dialog-${colorScheme}.png`) });

            await dialog.getByRole("button", { name: "Later" }).click();
            await dialog.waitFor({ state: "detached" });
            await page.keyboard.press("Control+Comma");
            const settings = page.getByRole("dialog", { name: "Settings" });
            await settings.getByRole("navigation", { name: "Settings sections" }).getByRole("button", { name: "About & Updates" }).click();
            await settings.getByText("Version 1.4.0 is available").waitFor();
            assert.equal(await settings.getByRole("textbox", { name: "GitHub repository (owner/name)" }).inputValue(), "o/n");
            await settings.getByText(/^Last checked /).waitFor();
            await settled(page);
            await page.screenshot({ path: await screenshotPath(`settings-updates-${colorScheme}.png`) });
          },
          { viewport: VIEWPORT },
          [],
          { home },
        );
      } finally {
        await rm(home, { recursive: true, force: true });
      }
    });
  }
});
