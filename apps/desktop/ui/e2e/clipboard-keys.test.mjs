// Renaming and the item clipboard by the keys in headless Chromium against the real back end, on
// real folders, with the test host serving the clipboard of a virtual display: F2 selects the
// stem and Enter renames on disk, Ctrl+Z renames back; Ctrl+C and Ctrl+V copy, Ctrl+X and Ctrl+V
// move and leave the system clipboard empty; Ctrl+Alt+V moves what was copied; Paste on a folder
// item pastes into that folder; a file list another program put there is pasted.

import assert from "node:assert/strict";
import { readdir } from "node:fs/promises";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { launchChromium } from "./support/chromium.mjs";
import { startDisplay } from "./support/display.mjs";
import { makeFolder } from "./support/folders.mjs";
import { exists, invoke, TEST_TIMEOUT_MS, waitFor, withHostPage } from "./support/page.mjs";

let browser;
let display;
before(async () => {
  browser = await launchChromium();
  display = await startDisplay();
});
after(async () => {
  await browser?.close();
  await display?.stop();
});

const row = (page, name) => page.locator(`[data-testid="details-view"] [data-entry-id$="/${name}"]`);
const renameInput = (page) => page.getByRole("textbox", { name: "Rename item" });

/** A page on a folder holding a.txt, b.txt and the folder "inner" (with x.txt, so that it lists), served with the virtual display. */
async function withFolder(body) {
  const folder = await makeFolder({ names: ["a.txt", "b.txt"], folders: { inner: ["x.txt"] } });
  try {
    await withHostPage(
      browser,
      { DISPLAY: display.display, HOME: folder.root, XDG_CONFIG_HOME: join(folder.root, ".config") },
      async (page, host) => {
        await page.goto(host.pageUrl);
        await row(page, "a.txt").waitFor();
        await body(page, folder.root);
      },
      { viewport: { width: 1200, height: 760 } },
      [folder.root],
    );
  } finally {
    await folder.remove();
  }
}

async function openInner(page) {
  await row(page, "inner").click();
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => {
    const current = document.querySelector('[data-testid="address-bar"] [aria-current="location"]');
    return current?.textContent === "inner" && document.querySelector('[data-testid="details-view"]')?.getAttribute("aria-busy") === "false";
  });
}

describe("renaming by the keys", () => {
  test("F2 selects the stem, Enter renames on disk and Ctrl+Z renames back", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withFolder(async (page, root) => {
      await row(page, "a.txt").click();
      await page.keyboard.press("F2");
      const input = renameInput(page);
      await input.waitFor();
      assert.equal(await input.inputValue(), "a.txt");
      assert.deepEqual(await input.evaluate((field) => [field.selectionStart, field.selectionEnd]), [0, 1]);
      await page.keyboard.type("plan");
      await page.keyboard.press("Enter");
      await input.waitFor({ state: "detached" });
      await waitFor(async () => (await exists(join(root, "plan.txt"))) && !(await exists(join(root, "a.txt"))), "the rename on disk");
      await row(page, "plan.txt").waitFor();

      await page.keyboard.press("Control+z");
      await waitFor(async () => (await exists(join(root, "a.txt"))) && !(await exists(join(root, "plan.txt"))), "the rename undone");
      await row(page, "a.txt").waitFor();
    });
  });
});

describe("the item clipboard by the keys", () => {
  test("Ctrl+C then Ctrl+V copies; Ctrl+X then Ctrl+V moves and empties the system clipboard", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withFolder(async (page, root) => {
      await row(page, "a.txt").click();
      await page.keyboard.press("Control+c");
      await waitFor(async () => (await invoke(page, "get_clipboard_files", {})).paths.includes(join(root, "a.txt")), "the copy on the system clipboard");
      const copied = await invoke(page, "get_clipboard_files", {});
      assert.deepEqual([copied.paths, copied.cut], [[join(root, "a.txt")], false]);

      await openInner(page);
      await page.locator('[data-testid="details-view"]').focus();
      await page.keyboard.press("Control+v");
      await waitFor(() => exists(join(root, "inner", "a.txt")), "the pasted copy");
      assert.ok(await exists(join(root, "a.txt")));
      await row(page, "a.txt").waitFor();

      await page.keyboard.press("Alt+ArrowLeft");
      await row(page, "b.txt").click();
      await page.keyboard.press("Control+x");
      await page.waitForFunction(() => document.querySelector('[data-entry-id$="/b.txt"]')?.dataset.cut === "true");
      assert.equal((await invoke(page, "get_clipboard_files", {})).cut, true);

      await openInner(page);
      await page.locator('[data-testid="details-view"]').focus();
      await page.keyboard.press("Control+v");
      await waitFor(async () => (await exists(join(root, "inner", "b.txt"))) && !(await exists(join(root, "b.txt"))), "the move");
      await waitFor(async () => (await invoke(page, "get_clipboard_files", {})).paths.length === 0, "the emptied system clipboard");
      assert.deepEqual((await readdir(join(root, "inner"))).sort(), ["a.txt", "b.txt", "x.txt"]);
    });
  });

  test("Ctrl+Alt+V moves what was copied, and Paste on a folder item pastes into that folder", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withFolder(async (page, root) => {
      await row(page, "a.txt").click();
      await page.keyboard.press("Control+c");
      await waitFor(async () => (await invoke(page, "get_clipboard_files", {})).paths.includes(join(root, "a.txt")), "the copy on the system clipboard");
      await row(page, "inner").click({ button: "right" });
      const menu = page.getByTestId("folder-context-menu");
      await menu
        .getByRole("menuitem", { name: /^Paste/ })
        .first()
        .click();
      await waitFor(() => exists(join(root, "inner", "a.txt")), "the paste into the folder item");
      assert.ok(await exists(join(root, "a.txt")), "a paste copies");

      await row(page, "b.txt").click();
      await page.keyboard.press("Control+c");
      await waitFor(async () => (await invoke(page, "get_clipboard_files", {})).paths.includes(join(root, "b.txt")), "the second copy");
      await openInner(page);
      await page.locator('[data-testid="details-view"]').focus();
      await page.keyboard.press("Control+Alt+v");
      await waitFor(async () => (await exists(join(root, "inner", "b.txt"))) && !(await exists(join(root, "b.txt"))), "the move of the copied file");
    });
  });

  test("pastes a file list another program put on the system clipboard", { timeout: TEST_TIMEOUT_MS }, async () => {
    const outside = await makeFolder({ names: ["report.pdf"] });
    try {
      await withFolder(async (page, root) => {
        // Set without the page's own payload, as another program would.
        await invoke(page, "set_clipboard_files", { payload: { paths: [join(outside.root, "report.pdf")], cut: false } });
        await openInner(page);
        await page.locator('[data-testid="details-view"]').focus();
        await page.keyboard.press("Control+v");
        await waitFor(() => exists(join(root, "inner", "report.pdf")), "the pasted file");
        assert.ok(await exists(join(outside.root, "report.pdf")));
      });
    } finally {
      await outside.remove();
    }
  });
});
