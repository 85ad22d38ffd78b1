// The Home and Recents pages against the real back end, in a temporary HOME: a fresh window
// opens on Home with its cards; a folder visited and a file opened come back as recent rows;
// the Recents page removes one and clears the rest behind its confirmation. Both pages are
// photographed in both themes.

import assert from "node:assert/strict";
import { mkdir, mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { launchChromium } from "./support/chromium.mjs";
import { TEST_TIMEOUT_MS, photographBothThemes, withHostPage } from "./support/page.mjs";

const VIEWPORT = { width: 1280, height: 860 };
const CARDS = ["Quick Access", "Locations", "Drives & devices", "Cloud folders", "Recent", "Tags", "Storage"];

let browser;
before(async () => (browser = await launchChromium()));
after(async () => browser?.close());

/**
 * A home folder with Documents holding one text file, and a desktop entry that "opens" text
 * files with `true`, so that opening succeeds without a program of this machine.
 */
async function makeHome() {
  const home = await mkdtemp(join(tmpdir(), "tervane-home-"));
  await mkdir(join(home, "Documents"));
  await mkdir(join(home, "Music"));
  await writeFile(join(home, "Documents", "notes.txt"), "notes\n");
  await mkdir(join(home, ".local/share/applications"), { recursive: true });
  await writeFile(
    join(home, ".local/share/applications/tervane-test-open.desktop"),
    "[Desktop Entry]\nType=Application\nName=Test opener\nExec=true %f\nMimeType=text/plain;\nNoDisplay=true\n",
  );
  await mkdir(join(home, ".config"), { recursive: true });
  await writeFile(join(home, ".config/mimeapps.list"), "[Default Applications]\ntext/plain=tervane-test-open.desktop\n");
  const environment = { HOME: home, XDG_DATA_HOME: join(home, ".local/share"), XDG_CONFIG_HOME: join(home, ".config") };
  return { home, environment, remove: () => rm(home, { recursive: true, force: true }) };
}

const area = (page) => page.getByTestId("browser-area");
const card = (page, name) => area(page).getByRole("region", { name, exact: true });
const openHomeFromSidebar = (page) =>
  page
    .getByTestId("sidebar")
    .locator("[data-sidebar-item]")
    .filter({ hasText: /^Home$/ })
    .click();
const recentPaths = (scope) => scope.getByTestId("recent-row").evaluateAll((rows) => rows.map((row) => row.getAttribute("data-path")));

async function visitAndOpen(page, home) {
  await card(page, "Locations").getByRole("button", { name: "Documents" }).click();
  await page.locator(`[data-entry-id="${join(home, "Documents", "notes.txt")}"]`).dblclick();
  await page.waitForResponse((response) => response.url().endsWith("/invoke") && JSON.parse(response.request().postData() ?? "{}").command === "get_recents");
}

describe("the Home and Recents pages", () => {
  test("a fresh window opens on Home, which shows the folder visited and the file opened", { timeout: TEST_TIMEOUT_MS }, async () => {
    const { home, environment, remove } = await makeHome();
    try {
      await withHostPage(
        browser,
        environment,
        async (page, host) => {
          await page.goto(host.pageUrl);
          await page.getByRole("heading", { level: 1, name: "Home" }).waitFor();
          assert.deepEqual(await area(page).getByRole("heading", { level: 2 }).allInnerTexts(), CARDS);
          assert.equal(await card(page, "Recent").getByText("No recent files yet").count(), 1);
          assert.deepEqual(await card(page, "Locations").getByRole("button").allInnerTexts(), [
            "Desktop",
            "Documents",
            "Downloads",
            "Pictures",
            "Music",
            "Videos",
          ]);

          await visitAndOpen(page, home);
          await openHomeFromSidebar(page);
          await page.getByRole("heading", { level: 1, name: "Home" }).waitFor();
          assert.deepEqual(await recentPaths(card(page, "Recent")), [join(home, "Documents", "notes.txt"), join(home, "Documents")]);
          assert.ok((await card(page, "Storage").innerText()).includes("free of"));
          await photographBothThemes(page, "home");
        },
        { viewport: VIEWPORT },
      );
    } finally {
      await remove();
    }
  });

  test("the Recents page lists, removes and clears", { timeout: TEST_TIMEOUT_MS }, async () => {
    const { home, environment, remove } = await makeHome();
    try {
      await withHostPage(
        browser,
        environment,
        async (page, host) => {
          await page.goto(host.pageUrl);
          await page.getByRole("heading", { level: 1, name: "Home" }).waitFor();
          await visitAndOpen(page, home);
          await openHomeFromSidebar(page);
          await card(page, "Recent").getByRole("button", { name: "View all recents" }).click();
          await page.getByRole("heading", { level: 1, name: "Recents" }).waitFor();
          assert.deepEqual(await recentPaths(card(page, "Recent files (1)")), [join(home, "Documents", "notes.txt")]);
          assert.deepEqual(await recentPaths(card(page, "Recent folders (1)")), [join(home, "Documents")]);
          await photographBothThemes(page, "recents");

          await page.getByRole("button", { name: "Remove notes.txt from recents" }).click();
          await card(page, "Recent files (0)").getByText("No recent files.").waitFor();

          await page.getByRole("button", { name: "Clear all" }).click();
          const dialog = page.getByRole("dialog", { name: "Clear all recent items?" });
          await dialog.getByRole("button", { name: "Clear recents" }).click();
          await page.getByText("No recent files yet").waitFor();
          const stored = await page.evaluate(() => window.__TERVANE_HOST__.invoke("get_recents", {}));
          assert.deepEqual(stored, []);
        },
        { viewport: VIEWPORT },
      );
    } finally {
      await remove();
    }
  });
});
