// Custom actions in headless Chromium against the real back end: an import that adds actions is
// shown for review, and removing what it added leaves the settings as they were.

import assert from "node:assert/strict";
import { writeFile } from "node:fs/promises";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { launchChromium } from "./support/chromium.mjs";
import { answerOf, invoke, TEST_TIMEOUT_MS, withHostPage } from "./support/page.mjs";

const VIEWPORT = { width: 1280, height: 860 };

let browser;

before(async () => {
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
});

const IMPORTED = [
  { id: "count-lines", name: "Count lines", command: "wc", args: ["-l", "{paths}"] },
  { id: "shell-echo", name: "Shell echo", command: "echo", args: ["{path}"], shellMode: true },
];

async function openActionsPage(page) {
  await page.keyboard.press("Control+Comma");
  const dialog = page.getByRole("dialog", { name: "Settings" });
  await dialog.waitFor();
  await dialog.getByRole("navigation", { name: "Settings sections" }).getByRole("button", { name: "Actions" }).click();
  return dialog;
}

describe("importing custom actions", () => {
  test("shows what an import added, and Remove imported actions leaves the settings as before", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withHostPage(
      browser,
      {},
      async (page, host) => {
        await writeFile(join(host.home, "config", "tervane-actions.json"), JSON.stringify(IMPORTED));
        await page.goto(host.pageUrl);
        await page.getByTestId("app-shell").waitFor();
        const before = await invoke(page, "get_settings", {});

        const dialog = await openActionsPage(page);
        const imported = page.waitForResponse(answerOf("import_custom_actions"));
        await dialog.getByRole("button", { name: "Import actions" }).click();
        assert.equal((await (await imported).json()).value.imported, 2);

        const review = page.getByRole("dialog", { name: "Imported actions" });
        await review.waitFor();
        const listed = review.getByTestId("import-review");
        await listed.getByText("Count lines").waitFor();
        await listed.getByText("wc -l {paths}").waitFor();
        await listed.getByText("echo {path}").waitFor();
        assert.equal(await listed.getByText("Shell mode").count(), 1);
        // The review must be answered: Escape leaves it open.
        await page.keyboard.press("Escape");
        assert.equal(await review.isVisible(), true);

        const removed = page.waitForResponse(answerOf("update_settings"));
        await review.getByRole("button", { name: "Remove imported actions" }).click();
        assert.equal((await (await removed).json()).ok, true);
        await review.waitFor({ state: "detached" });
        assert.deepEqual(await invoke(page, "get_settings", {}), before);
        await dialog.getByText("No custom actions yet. Add one below.").waitFor();
      },
      { viewport: VIEWPORT },
    );
  });
});
