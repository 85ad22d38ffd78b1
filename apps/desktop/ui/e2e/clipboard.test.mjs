// The item clipboard in headless Chromium against the real back end, whose test host serves the
// clipboard of a virtual display: a file list another program cuts is read back when the page is
// told the clipboard changed, and its items are drawn cut.

import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { launchChromium } from "./support/chromium.mjs";
import { startDisplay } from "./support/display.mjs";
import { makeFolder } from "./support/folders.mjs";
import { invoke, TEST_TIMEOUT_MS, withHostPage } from "./support/page.mjs";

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

describe("the item clipboard", () => {
  test("draws the items another program cut, read back from the system clipboard", { timeout: TEST_TIMEOUT_MS }, async () => {
    const folder = await makeFolder({ names: ["a.txt", "b.txt"] });
    try {
      await withHostPage(
        browser,
        { DISPLAY: display.display },
        async (page, host) => {
          await page.goto(host.pageUrl);
          const a = page.locator(`[data-entry-id="${join(folder.root, "a.txt")}"]`);
          await a.waitFor();
          await invoke(page, "set_clipboard_files", { payload: { paths: [join(folder.root, "a.txt")], cut: true } });
          assert.deepEqual((await invoke(page, "get_clipboard_files", {})).paths, [join(folder.root, "a.txt")]);
          await page.evaluate(() => window.dispatchEvent(new Event("tervane-clipboard-changed")));
          await page.waitForFunction((path) => document.querySelector(`[data-entry-id="${path}"]`)?.dataset.cut === "true", join(folder.root, "a.txt"));
          assert.equal(await page.locator(`[data-entry-id="${join(folder.root, "b.txt")}"]`).getAttribute("data-cut"), null);
        },
        { viewport: { width: 1100, height: 700 } },
        [folder.root],
      );
    } finally {
      await folder.remove();
    }
  });
});
