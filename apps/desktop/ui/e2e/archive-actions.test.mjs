// Extracting and compressing from the item menu against the real back end: Compress to ZIP makes
// an archive beside the item, Extract Here puts an archive's files beside it, the compress dialog
// makes a 7z archive under the name typed, Extract All… fills a folder named after the archive,
// and Extract Selected… in an archive tab takes only the entries left ticked. The dialogs are
// photographed in both themes.

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdir, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { launchChromium } from "./support/chromium.mjs";
import { TEST_TIMEOUT_MS, exists, photographBothThemes, screenshotPath, settled, waitFor, withHostPage } from "./support/page.mjs";

const VIEWPORT = { width: 1180, height: 760 };
const OPERATION_MS = 20_000;

let browser;
before(async () => (browser = await launchChromium()));
after(async () => browser?.close());

/** A folder holding bundle.zip (inside/hello.txt, top.txt) and notes.txt. */
async function makeWork() {
  const root = await mkdtemp(join(tmpdir(), "tervane-archive-actions-"));
  const content = join(root, "content");
  const work = join(root, "work");
  await mkdir(join(content, "inside"), { recursive: true });
  await writeFile(join(content, "inside/hello.txt"), "hello from inside");
  await writeFile(join(content, "top.txt"), "top");
  await mkdir(work);
  execFileSync("zip", ["-qr", join(work, "bundle.zip"), "inside", "top.txt"], { cwd: content });
  await writeFile(join(work, "notes.txt"), "notes ".repeat(100));
  return { work, remove: () => rm(root, { recursive: true, force: true }) };
}

const view = (page) => page.getByTestId("details-view");
const row = (page, name) =>
  view(page)
    .locator("[data-entry-id]")
    .filter({ hasText: new RegExp(`^${name.replace(".", "\\.")}`) });
const menu = (page) => page.getByTestId("folder-context-menu");

async function withWork(body) {
  const { work, remove } = await makeWork();
  try {
    await withHostPage(
      browser,
      {},
      async (page, host) => {
        await page.goto(host.pageUrl);
        await row(page, "notes.txt").waitFor();
        await body(page, work);
      },
      { viewport: VIEWPORT },
      [work],
    );
  } finally {
    await remove();
  }
}

/** Right-clicks the row and picks an entry of the Compress submenu once the scan has enabled it. */
async function compressEntry(page, name, entry) {
  await row(page, name).click({ button: "right" });
  await menu(page).getByRole("menuitem", { name: "Compress", exact: true }).hover();
  const item = page.getByRole("menuitem", { name: entry, exact: true });
  await waitFor(async () => (await item.getAttribute("aria-disabled")) !== "true", `${entry} to be enabled`);
  await item.click();
}

const listed = (archive) => execFileSync("7zz", ["l", "-ba", "-slt", archive], { encoding: "utf8" }).match(/^Path = .*$/gm);

describe("archive actions", () => {
  test("Compress to ZIP from the item menu makes the archive beside the item", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withWork(async (page, work) => {
      await compressEntry(page, "notes.txt", "Compress to ZIP");
      const archive = join(work, "notes.zip");
      await waitFor(() => exists(archive), "notes.zip", OPERATION_MS);
      await row(page, "notes.zip").waitFor();
      assert.equal(execFileSync("unzip", ["-p", archive, "notes.txt"], { encoding: "utf8" }), "notes ".repeat(100));
    });
  });

  test("Extract Here from the item menu puts the archive's files beside it", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withWork(async (page, work) => {
      await row(page, "bundle.zip").click({ button: "right" });
      await menu(page).getByRole("menuitem", { name: "Extract to bundle/", exact: true }).waitFor();
      await settled(page);
      await page.screenshot({ path: await screenshotPath("archive-item-menu.png") });
      await menu(page).getByRole("menuitem", { name: "Extract Here", exact: true }).click();
      await waitFor(() => exists(join(work, "inside/hello.txt")), "the extracted files", OPERATION_MS);
      await waitFor(() => exists(join(work, "top.txt")), "top.txt", OPERATION_MS);
      assert.equal(await readFile(join(work, "inside/hello.txt"), "utf8"), "hello from inside");
      await row(page, "inside").waitFor();
    });
  });

  test("the compress dialog makes a 7z archive under the name typed", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withWork(async (page, work) => {
      await compressEntry(page, "notes.txt", "Compress…");
      const dialog = page.getByRole("dialog", { name: "Compress 1 item" });
      await dialog.getByTestId("compress-summary").filter({ hasText: "1 file, 0 folders" }).waitFor();
      await dialog.getByLabel("Archive name").fill("kept");
      await dialog.getByRole("combobox", { name: "Format" }).click();
      await page.getByRole("option", { name: "7z", exact: true }).click();
      await photographBothThemes(page, "compress-dialog");
      await dialog.getByRole("button", { name: "Compress", exact: true }).click();
      const archive = join(work, "kept.7z");
      // The archive takes its name only once it is complete.
      await waitFor(() => exists(archive), "kept.7z", OPERATION_MS);
      assert.deepEqual(listed(archive), ["Path = notes.txt"]);
    });
  });

  test("Extract All… fills a folder named after the archive", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withWork(async (page, work) => {
      await row(page, "bundle.zip").click({ button: "right" });
      await menu(page).getByRole("menuitem", { name: "Extract All…", exact: true }).click();
      const dialog = page.getByRole("dialog", { name: "Extract “bundle.zip”" });
      assert.equal(await dialog.getByLabel("Extract to").inputValue(), join(work, "bundle"));
      await photographBothThemes(page, "extract-dialog");
      await dialog.getByRole("button", { name: "Extract", exact: true }).click();
      await waitFor(() => exists(join(work, "bundle/inside/hello.txt")), "the extracted folder", OPERATION_MS);
      assert.equal(await readFile(join(work, "bundle/top.txt"), "utf8"), "top");
    });
  });
  test("Extract Selected… inside an archive extracts the entries left ticked", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withWork(async (page, work) => {
      await row(page, "bundle.zip").dblclick();
      await row(page, "inside").waitFor();
      await row(page, "inside").click();
      await row(page, "top.txt").click({ modifiers: ["Control"] });
      await row(page, "top.txt").click({ button: "right" });
      await menu(page).getByRole("menuitem", { name: "Extract Selected…", exact: true }).click();
      const dialog = page.getByRole("dialog", { name: "Extract “bundle.zip”" });
      assert.equal(await dialog.getByLabel("Extract to").inputValue(), work);
      await dialog.getByLabel("inside").uncheck();
      await photographBothThemes(page, "extract-selected-dialog");
      await dialog.getByRole("button", { name: "Extract", exact: true }).click();
      await waitFor(() => exists(join(work, "top.txt")), "top.txt", OPERATION_MS);
      assert.equal(await exists(join(work, "inside")), false);
    });
  });
});
