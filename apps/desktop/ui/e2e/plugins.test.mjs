// Plugins in headless Chromium against the real back end: the sample plugins installed from
// Settings > Plugins, and the sample action run with Node.js on the file selected in the folder.

import assert from "node:assert/strict";
import { writeFile } from "node:fs/promises";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { launchChromium } from "./support/chromium.mjs";
import { makeFolder } from "./support/folders.mjs";
import { answerOf, TEST_TIMEOUT_MS, withHostPage } from "./support/page.mjs";

const VIEWPORT = { width: 1280, height: 860 };

let browser;
before(async () => (browser = await launchChromium()));
after(async () => browser?.close());

const row = (page, name) => page.locator('[data-testid="details-view"] [data-entry-id]', { hasText: name });

describe("plugins", () => {
  test("installs the samples and runs the sample action on the selected file", { timeout: TEST_TIMEOUT_MS }, async () => {
    const folder = await makeFolder();
    try {
      await writeFile(join(folder.root, "report.txt"), "quarterly figures\n");
      await withHostPage(
        browser,
        {},
        async (page, host) => {
          await page.goto(host.pageUrl);
          await row(page, "report.txt").click();

          await page.keyboard.press("Control+Comma");
          const dialog = page.getByRole("dialog", { name: "Settings" });
          await dialog.getByRole("navigation", { name: "Settings sections" }).getByRole("button", { name: "Plugins" }).click();
          await dialog.getByText(/No plugins installed yet/).waitFor();

          const installed = page.waitForResponse(answerOf("install_sample_plugins"));
          await dialog.getByRole("button", { name: "Install sample plugins" }).click();
          assert.equal((await (await installed).json()).value.length, 2);
          const card = dialog.getByTestId("plugin-sample.hello");
          await card.getByText("Sample: File Info Echo", { exact: true }).waitFor();
          await card.getByText("Permissions: filesystem:read").waitFor();

          const ran = page.waitForResponse(answerOf("run_plugin_action"));
          await card.getByRole("button", { name: "Run" }).click();
          const answer = (await (await ran).json()).value;
          assert.equal(answer.launched, 1);
          assert.equal(answer.results[0].path, join(folder.root, "report.txt"));
          const output = dialog.getByTestId("plugin-output");
          await output.waitFor();
          const shown = await output.textContent();
          assert.ok(shown.startsWith(`${join(folder.root, "report.txt")}\n`), shown);
          assert.deepEqual(JSON.parse(shown.split("\n")[1]), {
            plugin: "sample.hello",
            permissions: ["filesystem:read"],
            name: "report.txt",
            kind: "file",
            bytes: 18,
          });
        },
        { viewport: VIEWPORT },
        [folder.root],
      );
    } finally {
      await folder.remove();
    }
  });
});
