// The advanced actions dialog and the image quick actions in headless Chromium against the real
// back end, on real folders: two PDFs merged from the Quick Actions submenu, an extract undone
// from the result banner, a PCM WAV trimmed natively while a fake ffmpeg stands ready, and an
// in-place conversion and a rotation each undone by Ctrl+Z to the same bytes, and a rotation from
// the details pane undone by its own button. The three panels and the details pane are
// photographed in both themes.

import assert from "node:assert/strict";
import { chmod, mkdtemp, readdir, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { launchChromium } from "./support/chromium.mjs";
import { exists, invoke, screenshotPath, settled, TEST_TIMEOUT_MS, waitFor, withFolderPage } from "./support/page.mjs";
import { pdfBytes, pngBytes } from "./support/previewFiles.mjs";

const VIEWPORT = { width: 1280, height: 900 };
const THEMES = ["light", "dark"];

let browser;
before(async () => (browser = await launchChromium()));
after(async () => browser?.close());

const withFolder = (files, colorScheme, body, environment = {}) => withFolderPage(browser, files, colorScheme, VIEWPORT, body, environment);

const row = (page, name) => page.locator('[data-testid="details-view"] [data-entry-id]', { hasText: name });
const dialog = (page) => page.getByTestId("advanced-actions-dialog");

async function photograph(page, name) {
  await settled(page);
  await page.screenshot({ path: await screenshotPath(name) });
}

/** Right-clicks the named row and picks an entry of its Quick Actions submenu, photographed when named. */
async function quickAction(page, name, testId, photo) {
  await row(page, name).click({ button: "right" });
  const menu = page.getByTestId("folder-context-menu");
  await menu.getByRole("menuitem", { name: "Quick Actions" }).hover();
  await page.getByTestId(testId).waitFor();
  if (photo) await photograph(page, photo);
  await page.getByTestId(testId).click();
}

/** A mono 16-bit PCM WAV of `ms` milliseconds at 8000 Hz. */
function wavBytes(ms) {
  const data = Buffer.alloc(16 * ms);
  for (let index = 0; index < data.length / 2; index += 1) data.writeInt16LE(Math.round(8000 * Math.sin(index / 5)), index * 2);
  const header = Buffer.alloc(44);
  header.write("RIFF", 0, "latin1");
  header.writeUInt32LE(36 + data.length, 4);
  header.write("WAVEfmt ", 8, "latin1");
  header.writeUInt32LE(16, 16);
  header.writeUInt16LE(1, 20);
  header.writeUInt16LE(1, 22);
  header.writeUInt32LE(8000, 24);
  header.writeUInt32LE(16000, 28);
  header.writeUInt16LE(2, 32);
  header.writeUInt16LE(16, 34);
  header.write("data", 36, "latin1");
  header.writeUInt32LE(data.length, 40);
  return Buffer.concat([header, data]);
}

describe("the PDF panel", () => {
  for (const colorScheme of THEMES) {
    test(`merges two PDFs from Quick Actions and undoes an extract from the banner (${colorScheme})`, { timeout: TEST_TIMEOUT_MS }, async () => {
      const files = { "a.pdf": pdfBytes([["A one"], ["A two"]]), "b.pdf": pdfBytes([["B one"], ["B two"], ["B three"]]), "notes.txt": "x" };
      await withFolder(files, colorScheme, async (page, root) => {
        await row(page, "a.pdf").click();
        await row(page, "b.pdf").click({ modifiers: ["Control"] });
        await quickAction(page, "a.pdf", "context-advanced-pdf");
        await dialog(page).getByRole("textbox", { name: "PDF files to merge (one per line)" }).waitFor();
        await photograph(page, `advanced-pdf-${colorScheme}.png`);

        await dialog(page).getByRole("button", { name: "Merge" }).last().click();
        const merged = join(root, "a-merged.pdf");
        await dialog(page).getByTestId("advanced-result").getByText(`Merged 5 page(s) into ${merged}`).waitFor();
        assert.equal(await dialog(page).getByTestId("advanced-undo").count(), 0);
        await photograph(page, `advanced-pdf-result-${colorScheme}.png`);
        assert.equal(await invoke(page, "pdf_page_count", { path: merged }), 5);
        assert.equal((await readFile(merged)).subarray(0, 5).toString("latin1"), "%PDF-");

        await dialog(page).getByRole("button", { name: "Extract pages" }).first().click();
        await dialog(page).getByRole("textbox", { name: "Page numbers (1-based, comma separated)" }).fill("2, 1");
        await dialog(page).getByRole("button", { name: "Extract pages" }).last().click();
        const extracted = join(root, "a-pages.pdf");
        await dialog(page).getByText(`Extracted 2 page(s) into ${extracted}`).waitFor();
        assert.equal(await invoke(page, "pdf_page_count", { path: extracted }), 2);
        await dialog(page).getByTestId("advanced-undo").click();
        await dialog(page).getByTestId("advanced-result").waitFor({ state: "detached" });
        assert.equal(await exists(extracted), false);
        assert.equal(await exists(merged), true);
      });
    });
  }
});

describe("the media panel", () => {
  for (const colorScheme of THEMES) {
    test(`trims a PCM WAV natively while a fake ffmpeg stands ready (${colorScheme})`, { timeout: TEST_TIMEOUT_MS }, async () => {
      const tools = await mkdtemp(join(tmpdir(), "tervane-ffmpeg-"));
      const ffmpeg = join(tools, "ffmpeg");
      const ran = join(tools, "ran");
      await writeFile(ffmpeg, `#!/bin/sh\necho "$@" > "${ran}"\nexit 1\n`);
      await chmod(ffmpeg, 0o755);
      try {
        await withFolder(
          { "tone.wav": wavBytes(1000) },
          colorScheme,
          async (page, root) => {
            await quickAction(page, "tone.wav", "context-advanced-media");
            await dialog(page).getByTestId("media-ffmpeg-status").getByText(`ffmpeg detected: ${ffmpeg}`).waitFor();
            assert.equal(await dialog(page).getByTestId("media-input").inputValue(), join(root, "tone.wav"));
            await dialog(page).getByTestId("media-start-ms").fill("250");
            await dialog(page).getByTestId("media-end-ms").fill("750");
            await photograph(page, `advanced-media-${colorScheme}.png`);

            await dialog(page).getByTestId("media-trim-run").click();
            const result = dialog(page).getByTestId("advanced-result");
            await result.waitFor();
            const made = (await readdir(root)).filter((name) => name !== "tone.wav");
            assert.equal(made.length, 1);
            const trimmed = await readFile(join(root, made[0]));
            // Half a second of 16-bit samples at 8000 Hz behind a plain 44-byte header.
            assert.equal(trimmed.length, 44 + 8000);
            assert.deepEqual(trimmed.subarray(44), wavBytes(1000).subarray(44 + 4000, 44 + 12000));
            assert.equal(await exists(ran), false, "the native trim never starts ffmpeg");
          },
          { TERVANE_FFMPEG: ffmpeg },
        );
      } finally {
        await rm(tools, { recursive: true, force: true });
      }
    });
  }
});

describe("the image panel", () => {
  for (const colorScheme of THEMES) {
    test(`draws the chosen image on its canvas (${colorScheme})`, { timeout: TEST_TIMEOUT_MS }, async () => {
      await withFolder({ "photo.png": pngBytes(160, 120), "notes.txt": "x" }, colorScheme, async (page) => {
        await quickAction(page, "photo.png", "context-advanced-image", `quick-actions-menu-${colorScheme}.png`);
        const canvas = dialog(page).getByTestId("image-editor-canvas");
        await waitFor(() => canvas.evaluate((element) => element.width === 160 && element.height === 120), "the preview drawn on the canvas");
        await photograph(page, `advanced-image-${colorScheme}.png`);
      });
    });
  }
});

describe("undo with Ctrl+Z", () => {
  test("gives back the bytes of an in-place conversion and of a rotation", { timeout: TEST_TIMEOUT_MS }, async () => {
    const original = pngBytes(64, 48);
    await withFolder({ "photo.png": original, "shot.png": original }, "light", async (page, root) => {
      const photo = join(root, "photo.png");
      await quickAction(page, "photo.png", "context-quick-convert");
      const convert = page.getByTestId("quick-action-convert");
      await convert.getByRole("combobox", { name: "Save option" }).click();
      await page.getByRole("option", { name: "Replace original (undo with Ctrl+Z)" }).click();
      await convert.getByText("Original will be replaced").waitFor();
      await photograph(page, "quick-convert-light.png");
      await page.getByTestId("quick-action-run").click();
      await page.getByRole("region", { name: "Notifications" }).getByText("Converted 1 image(s) in place. Press Ctrl+Z to undo.").waitFor();
      await waitFor(async () => (await readFile(photo))[0] === 0xff, "photo.png written as JPEG");

      await row(page, "shot.png").click();
      await page.keyboard.press("Control+z");
      await waitFor(async () => (await readFile(photo)).equals(original), "the conversion undone");

      const shot = join(root, "shot.png");
      await quickAction(page, "shot.png", "context-rotate-right");
      await waitFor(async () => !(await readFile(shot)).equals(original), "shot.png rotated on disk");
      await row(page, "shot.png").click();
      await page.keyboard.press("Control+z");
      await waitFor(async () => (await readFile(shot)).equals(original), "the rotation undone");
    });
  });
});

/** The width and height a PNG's header gives. */
const pngSize = (bytes) => [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];

describe("the details pane", () => {
  for (const colorScheme of THEMES) {
    test(`turns the selected image and undoes it from its buttons (${colorScheme})`, { timeout: TEST_TIMEOUT_MS }, async () => {
      const original = pngBytes(64, 48);
      await withFolder({ "shot.png": original, "notes.txt": "no picture" }, colorScheme, async (page, root) => {
        const shot = join(root, "shot.png");
        await row(page, "notes.txt").click();
        await page.keyboard.press("Alt+Shift+P");
        const pane = page.getByTestId("details-pane");
        await pane.getByText("notes.txt").waitFor();
        assert.equal(await pane.getByTestId("details-rotation").count(), 0, "a text file offers no rotation");
        await row(page, "shot.png").click();
        await pane.getByTestId("details-rotate-right").click();
        await waitFor(async () => pngSize(await readFile(shot)).join("x") === "48x64", "shot.png turned on disk");
        await pane.getByTestId("details-undo-rotate").waitFor();
        await photograph(page, `details-pane-${colorScheme}.png`);
        await pane.getByTestId("details-undo-rotate").click();
        await waitFor(async () => (await readFile(shot)).equals(original), "the rotation undone");
        await pane.getByTestId("details-undo-rotate").waitFor({ state: "detached" });
      });
    });
  }
});
