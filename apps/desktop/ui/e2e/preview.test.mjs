// Previews in headless Chromium against the real back end on a temporary folder: the Preview
// pane for text, an image, a PDF (pages, text layer, search), an SVG whose script never runs and
// an HTML page that loads nothing remote; Quick Look over three files; Settings > Preview before
// and after Clear cache. The pane and Quick Look are photographed in both themes.

import assert from "node:assert/strict";
import { readFile, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { launchChromium } from "./support/chromium.mjs";
import { makeFolder } from "./support/folders.mjs";
import { screenshotPath, settled, TEST_TIMEOUT_MS, waitFor, withHostPage } from "./support/page.mjs";
import { pdfBytes, pngBytes, REMOTE_HTML, SCRIPTED_SVG } from "./support/previewFiles.mjs";

const VIEWPORT = { width: 1280, height: 860 };
const DEFAULT_WINDOW = { width: 1280, height: 800 };
// "/Encrypt" in a page's text must not put an unencrypted PDF behind the password form.
const PDF_PAGES = [["Page one", "/Encrypt is only text here"], ["Page two"], ["Page three", "tervane and Tervane"], ["Page four"], ["Page five", "TERVANE"]];

let browser;
before(async () => (browser = await launchChromium()));
after(async () => browser?.close());

async function withPreviewFolder(body, colorScheme = "light", viewport = VIEWPORT) {
  const folder = await makeFolder();
  try {
    await writeFile(join(folder.root, "notes.txt"), "first line\nsecond line\n");
    await writeFile(join(folder.root, "photo.png"), pngBytes(64, 48));
    await writeFile(join(folder.root, "report.pdf"), pdfBytes(PDF_PAGES));
    await writeFile(join(folder.root, "drawing.svg"), SCRIPTED_SVG);
    await writeFile(join(folder.root, "page.html"), REMOTE_HTML);
    await withHostPage(
      browser,
      { GTK_THEME: colorScheme === "dark" ? "Adwaita:dark" : "Adwaita" },
      async (page, host) => {
        const requests = [];
        page.on("request", (request) => requests.push(request.url()));
        await page.goto(host.pageUrl);
        await row(page, "notes.txt").waitFor();
        await body(page, { root: folder.root, requests, origin: new URL(host.pageUrl).origin });
      },
      { viewport, colorScheme },
      [folder.root],
    );
  } finally {
    await folder.remove();
  }
}

const row = (page, name) => page.locator('[data-testid="details-view"] [data-entry-id]', { hasText: name });
const pane = (page) => page.getByTestId("preview-pane");

async function openPane(page) {
  await page.getByRole("button", { name: "Toggle Preview pane (Alt+P)" }).click();
  await pane(page).getByText("Select a file to preview it here.").waitFor();
}

async function photographPane(page, name) {
  await settled(page);
  await page.screenshot({ path: await screenshotPath(name) });
}

describe("the Preview pane", () => {
  test("shows text, an image, a PDF, an SVG and an HTML page", { timeout: TEST_TIMEOUT_MS * 2 }, async () => {
    await withPreviewFolder(async (page, { requests, origin }) => {
      await openPane(page);

      await row(page, "notes.txt").click();
      await pane(page).getByTestId("text-view").getByText("second line").waitFor();
      await pane(page).getByText("2 lines").waitFor();
      // Wrapped lines break between words; only a word longer than the line is cut.
      const lineStyle = await pane(page)
        .getByText("second line")
        .evaluate((cell) => ({ wordBreak: getComputedStyle(cell).wordBreak, overflowWrap: getComputedStyle(cell).overflowWrap }));
      assert.deepEqual(lineStyle, { wordBreak: "normal", overflowWrap: "anywhere" });

      await row(page, "photo.png").click();
      const photo = pane(page).getByRole("img", { name: "photo.png" });
      await waitFor(() => photo.evaluate((image) => image.complete && image.naturalWidth === 64), "the photo drawn");
      await pane(page).getByText("64 × 48").waitFor();

      await row(page, "report.pdf").click();
      const pdf = pane(page).getByTestId("pdf-viewer");
      await pdf.getByTestId("pdf-page").filter({ hasText: "1 / 5" }).waitFor();
      await pdf.getByRole("document", { name: "Selectable PDF text" }).getByText("Page one").waitFor();
      await photographPane(page, "preview-pane-pdf-light.png");
      await pdf.getByRole("searchbox", { name: "Find in document" }).fill("  TerVane ");
      await page.keyboard.press("Enter");
      await pdf.getByTestId("pdf-search-status").filter({ hasText: "3 matches · first on page 3" }).waitFor();
      await pdf.getByTestId("pdf-page").filter({ hasText: "3 / 5" }).waitFor();
      await pdf.getByRole("document", { name: "Selectable PDF text" }).getByText("Page three").waitFor();
      await pdf.getByRole("button", { name: "Next match" }).click();
      await pdf.getByTestId("pdf-search-status").filter({ hasText: "Match on page 5" }).waitFor();
      await pdf.getByTestId("pdf-page").filter({ hasText: "5 / 5" }).waitFor();
      await pdf.getByRole("button", { name: "Next match" }).click();
      await pdf.getByTestId("pdf-page").filter({ hasText: "3 / 5" }).waitFor();

      await row(page, "drawing.svg").click();
      const drawing = pane(page).getByRole("img", { name: "drawing.svg" });
      await waitFor(() => drawing.evaluate((image) => image.complete && image.naturalWidth > 0), "the drawing shown");
      assert.match(await drawing.getAttribute("src"), /^data:image\/svg\+xml;charset=utf-8,/);
      assert.doesNotMatch(decodeURIComponent(await drawing.getAttribute("src")), /script|onload/);

      await row(page, "page.html").click();
      const frame = pane(page).locator("iframe");
      await frame.waitFor();
      assert.equal(await frame.getAttribute("sandbox"), "");
      assert.equal(await frame.getAttribute("referrerpolicy"), "no-referrer");
      await page.frameLocator('[data-testid="preview-pane"] iframe').getByRole("heading", { name: "Hello page" }).waitFor();
      await pane(page).getByText("Static sanitized preview · scripts disabled · remote resources blocked").waitFor();
      await photographPane(page, "preview-pane-html-light.png");

      assert.equal(await page.evaluate(() => window.__svgRan ?? window.__htmlRan ?? null), null);
      // Everything the page asked for came from the test host: the page's origin or its command origin.
      const outside = requests.filter(
        (url) => !/^(data|blob|about):/.test(url) && new URL(url).hostname !== new URL(origin).hostname && !new URL(url).hostname.endsWith(".localhost"),
      );
      assert.deepEqual(outside, []);
    });
  });

  // A final line feed ends the last line: the numbered rows and the closing line agree with the
  // header's count.
  test("counts the lines of texts that end in a line feed at the default window size", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withPreviewFolder(
      async (page, { root }) => {
        await writeFile(join(root, "long.txt"), Array.from({ length: 4001 }, (_, index) => `row ${index + 1}\n`).join(""));
        // The folder's watcher brings the new file in; the clicks below wait for that refresh.
        await row(page, "long.txt").waitFor();
        await openPane(page);
        await row(page, "notes.txt").click();
        const text = pane(page).getByTestId("text-view");
        await text.getByText("second line").waitFor();
        await pane(page).getByText("2 lines").waitFor();
        assert.deepEqual(await text.locator("tbody tr").allTextContents(), ["1first line", "2second line"]);

        await row(page, "long.txt").click();
        await pane(page).getByText("4,001 lines").waitFor();
        await pane(page).getByText("Showing the first 4000 of 4001 lines.").waitFor();
        assert.equal(await text.locator("tbody tr").count(), 4000);
      },
      "light",
      DEFAULT_WINDOW,
    );
  });
});

describe("Quick Look", () => {
  for (const colorScheme of ["light", "dark"]) {
    test(`opens three files as a grid, steps through the folder and gives focus back (${colorScheme})`, { timeout: TEST_TIMEOUT_MS }, async () => {
      await withPreviewFolder(async (page, { root }) => {
        // In name order: drawing.svg, notes.txt, page.html, photo.png, report.pdf.
        await row(page, "notes.txt").click();
        await row(page, "photo.png").click({ modifiers: ["Shift"] });
        await page.keyboard.press("Space");
        const look = page.getByRole("dialog", { name: "Quick Look" });
        await look.getByTestId("quick-look-grid").waitFor();
        await look.getByTestId("quick-look-chip").filter({ hasText: "3 selected" }).waitFor();

        await look.getByTestId("quick-look-grid").getByRole("button", { name: "photo.png" }).click();
        await look.getByTestId("quick-look-chip").filter({ hasText: "4 of 5" }).waitFor();
        await waitFor(() => look.getByRole("img", { name: "photo.png" }).evaluate((image) => image.complete && image.naturalWidth === 64), "the photo drawn");
        await settled(page);
        await page.screenshot({ path: await screenshotPath(`quick-look-image-${colorScheme}.png`) });
        // A rotation turns the file in place; Undo Rotation gives its bytes back.
        const photo = join(root, "photo.png");
        const original = await readFile(photo);
        await look.getByRole("button", { name: "Rotate Left" }).click();
        await look.getByRole("button", { name: "Undo Rotation", disabled: false }).waitFor();
        await waitFor(async () => !(await readFile(photo)).equals(original), "the photo turned on disk");
        await look.getByRole("button", { name: "Undo Rotation" }).click();
        await look.getByRole("button", { name: "Undo Rotation", disabled: true }).waitFor();
        await waitFor(async () => (await readFile(photo)).equals(original), "the photo's bytes back");

        await page.keyboard.press("ArrowRight");
        await look.getByTestId("quick-look-chip").filter({ hasText: "5 of 5" }).waitFor();
        await look.getByTestId("pdf-page").filter({ hasText: "1 / 5" }).waitFor();
        await look.getByRole("document", { name: "Selectable PDF text" }).getByText("Page one").waitFor();
        await settled(page);
        await page.screenshot({ path: await screenshotPath(`quick-look-pdf-${colorScheme}.png`) });
        // The item's actions run on the shown item alone.
        await look.getByRole("button", { name: "Calculate SHA-256" }).click();
        const sums = page.getByRole("dialog", { name: "SHA-256 checksums" });
        await sums.getByText("1 file(s) hashed without modifying them.").waitFor();
        await sums.getByText("report.pdf", { exact: true }).waitFor();
        await sums.getByRole("button", { name: "Close", exact: true }).click();
        await sums.waitFor({ state: "detached" });

        await look.focus();
        await page.keyboard.press("ArrowRight");
        await look.getByTestId("quick-look-chip").filter({ hasText: "1 of 5" }).waitFor();
        await page.keyboard.press("End");
        await look.getByTestId("quick-look-chip").filter({ hasText: "5 of 5" }).waitFor();
        await page.keyboard.press("Home");
        await look.getByTestId("quick-look-chip").filter({ hasText: "1 of 5" }).waitFor();
        await look.getByTestId("quick-look-name").filter({ hasText: "drawing.svg" }).waitFor();
        await page.keyboard.press("ArrowLeft");
        await look.getByTestId("quick-look-chip").filter({ hasText: "5 of 5" }).waitFor();

        await page.keyboard.press("Escape");
        await look.waitFor({ state: "detached" });
        await waitFor(() => page.evaluate(() => document.activeElement?.getAttribute("data-testid") === "details-view"), "focus back in the folder view");
      }, colorScheme);
    });
  }
});

describe("Settings > Preview", () => {
  test("shows the cache figures before and after Clear cache", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withPreviewFolder(async (page) => {
      await openPane(page);
      await row(page, "notes.txt").click();
      await pane(page).getByTestId("text-view").waitFor();
      await row(page, "photo.png").click();
      await pane(page).getByTestId("image-viewer").waitFor();

      await page.keyboard.press("Control+Comma");
      const dialog = page.getByRole("dialog", { name: "Settings" });
      await dialog.getByRole("navigation", { name: "Settings sections" }).getByRole("button", { name: "Preview" }).click();
      const cache = dialog.getByTestId("preview-cache");
      await cache.getByText("Previews").waitFor();
      const previews = () => cache.locator("dt", { hasText: "Previews" }).locator("xpath=following-sibling::dd[1]").innerText();
      assert.match(await previews(), /\(2\)$/);
      assert.match(await cache.locator("dt", { hasText: "Memory cache" }).locator("xpath=following-sibling::dd[1]").innerText(), / \/ 32 MB$/);
      await dialog.getByRole("switch", { name: "Enable Quick Look (Space)" }).waitFor();
      await dialog.getByRole("spinbutton", { name: "Slideshow interval (ms)" }).waitFor();

      await cache.getByRole("button", { name: "Clear cache" }).click();
      await cache
        .getByRole("status")
        .filter({ hasText: /^Cleared .+ \(\d+ files\)$/ })
        .waitFor();
      await waitFor(async () => /\(0\)$/.test(await previews()), "the previews counted again");
    });
  });
});
