// Archives browsed like folders against the real back end: a ZIP made here is entered from its
// folder, a nested folder listed, Up leads back out with the archive selected, an entry opened
// through a default application that only records what it was given, and an encrypted ZIP asks
// for its password before its entry opens.

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { chmod, mkdir, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { launchChromium } from "./support/chromium.mjs";
import { TEST_TIMEOUT_MS, exists, screenshotPath, settled, waitFor, withHostPage } from "./support/page.mjs";

const VIEWPORT = { width: 1180, height: 760 };

let browser;
before(async () => (browser = await launchChromium()));
after(async () => browser?.close());

/**
 * A folder holding bundle.zip (docs/guide.txt, docs/deep/inner.txt, notes.txt) and locked.zip
 * (secret.txt under the password "open sesame"), and a desktop whose default program for text
 * files writes the paths it is started with to a file.
 */
async function makeArchives() {
  const root = await mkdtemp(join(tmpdir(), "tervane-archives-"));
  const work = join(root, "work");
  const content = join(root, "content");
  await mkdir(join(content, "docs/deep"), { recursive: true });
  await writeFile(join(content, "docs/guide.txt"), "the guide\n".repeat(40));
  await writeFile(join(content, "docs/deep/inner.txt"), "inner");
  await writeFile(join(content, "notes.txt"), "notes ".repeat(200));
  await writeFile(join(content, "secret.txt"), "the secret");
  await mkdir(work);
  execFileSync("zip", ["-qr", join(work, "bundle.zip"), "docs", "notes.txt"], { cwd: content });
  execFileSync("zip", ["-q", "-P", "open sesame", join(work, "locked.zip"), "secret.txt"], { cwd: content });
  await writeFile(join(work, "plain.txt"), "plain");

  const opened = join(root, "opened.log");
  const recorder = join(root, "record-open");
  await writeFile(recorder, `#!/bin/sh\nfor f in "$@"; do cat "$f" >> '${opened}'; echo " <- $f" >> '${opened}'; done\n`);
  await chmod(recorder, 0o755);
  const data = join(root, "data");
  const config = join(root, "config");
  await mkdir(join(data, "applications"), { recursive: true });
  await mkdir(config);
  await writeFile(
    join(data, "applications/record-open.desktop"),
    `[Desktop Entry]\nType=Application\nName=Record open\nExec=${recorder} %f\nMimeType=text/plain;\n`,
  );
  await writeFile(join(config, "mimeapps.list"), "[Default Applications]\ntext/plain=record-open.desktop\n");
  return {
    work,
    opened,
    environment: { XDG_DATA_HOME: data, XDG_CONFIG_HOME: config },
    remove: () => rm(root, { recursive: true, force: true }),
  };
}

const view = (page) => page.getByTestId("details-view");
const rowNames = (page) => view(page).locator("[data-entry-id] [role=gridcell]:first-child").allInnerTexts();
const row = (page, name) =>
  view(page)
    .locator("[data-entry-id]")
    .filter({ hasText: new RegExp(`^${name.replace(".", "\\.")}`) });
const selectedNames = (page) => view(page).locator('[aria-selected="true"] [role=gridcell]:first-child').allInnerTexts();

/** Waits until the listing is loaded and shows exactly these names: levels of one count follow each other. */
async function waitRows(page, names) {
  const shown = async () =>
    (await view(page)
      .getAttribute("aria-busy")
      .catch(() => null)) === "false" && JSON.stringify(await rowNames(page)) === JSON.stringify(names);
  await waitFor(shown, `the rows ${names.join(", ")}`, 20_000);
}

/** What the recording program was given, once it has written it whole. */
async function openedLog(file) {
  let text = "";
  await waitFor(async () => (text = (await exists(file)) ? await readFile(file, "utf8") : "").endsWith("\n"), "the entry to be opened");
  return text;
}

describe("archives", () => {
  for (const scheme of ["light", "dark"]) {
    test(`enters a ZIP, lists a nested folder, goes back up and opens an entry (${scheme})`, { timeout: TEST_TIMEOUT_MS }, async () => {
      const archives = await makeArchives();
      try {
        await withHostPage(
          browser,
          { ...archives.environment, GTK_THEME: scheme === "dark" ? "Adwaita:dark" : "Adwaita" },
          async (page, host) => {
            await page.goto(host.pageUrl);
            await waitRows(page, ["bundle.zip", "locked.zip", "plain.txt"]);
            await row(page, "bundle.zip").dblclick();
            await waitRows(page, ["docs", "notes.txt"]);
            const notice = page.getByTestId("archive-notice");
            await notice.getByText("ZIP archive").waitFor();
            // Entering an archive shows its own columns.
            await view(page).getByRole("columnheader", { name: /ratio/i }).waitFor();
            await row(page, "notes.txt").click();
            await settled(page);
            await page.screenshot({ path: await screenshotPath(`archive-listing-${scheme}.png`) });

            await row(page, "docs").dblclick();
            await waitRows(page, ["deep", "guide.txt"]);
            await page.getByRole("button", { name: "docs", exact: true }).waitFor();
            await settled(page);
            await page.screenshot({ path: await screenshotPath(`archive-folder-${scheme}.png`) });
            await row(page, "deep").dblclick();
            await waitRows(page, ["inner.txt"]);

            // Up twice within the archive, then out to the folder holding it, with the archive selected.
            for (const names of [
              ["deep", "guide.txt"],
              ["docs", "notes.txt"],
            ]) {
              await page.keyboard.press("Alt+ArrowUp");
              await waitRows(page, names);
            }
            await page.keyboard.press("Alt+ArrowUp");
            await waitRows(page, ["bundle.zip", "locked.zip", "plain.txt"]);
            assert.deepEqual(await selectedNames(page), ["bundle.zip"]);

            // An entry is extracted and handed to the default program.
            await page.keyboard.press("Enter");
            await waitRows(page, ["docs", "notes.txt"]);
            await row(page, "notes.txt").dblclick();
            assert.match(await openedLog(archives.opened), /^(notes ){200} <- \/.*notes\.txt\n$/);
          },
          { viewport: VIEWPORT },
          [archives.work],
        );
      } finally {
        await archives.remove();
      }
    });
  }

  test("asks for the password of an encrypted entry and opens it with the right one", { timeout: TEST_TIMEOUT_MS }, async () => {
    const archives = await makeArchives();
    try {
      await withHostPage(
        browser,
        archives.environment,
        async (page, host) => {
          await page.goto(host.pageUrl);
          await waitRows(page, ["bundle.zip", "locked.zip", "plain.txt"]);
          await row(page, "locked.zip").dblclick();
          await waitRows(page, ["secret.txt"]);
          await page.getByTestId("archive-notice").getByText("Encrypted").waitFor();
          await row(page, "secret.txt").dblclick();

          const dialog = page.getByRole("dialog", { name: "Password for “secret.txt”" });
          await dialog.waitFor();
          await dialog.getByLabel("Password").fill("not it");
          await dialog.getByRole("button", { name: "Open" }).click();
          await dialog.getByText("The password is incorrect. Try again.").waitFor();
          await settled(page);
          await page.screenshot({ path: await screenshotPath("archive-password-light.png") });
          await dialog.getByLabel("Password").fill("open sesame");
          await dialog.getByRole("button", { name: "Open" }).click();
          assert.match(await openedLog(archives.opened), /^the secret <- \/.*secret\.txt\n$/);
          assert.equal(await dialog.count(), 0);
        },
        { viewport: VIEWPORT },
        [archives.work],
      );
    } finally {
      await archives.remove();
    }
  });
});
