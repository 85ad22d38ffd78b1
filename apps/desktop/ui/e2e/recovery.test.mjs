// A job cut off by a crash: the next start shows the recovery notice, which only "Got it"
// closes, and after that the report is gone for good.

import assert from "node:assert/strict";
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { launchChromium } from "./support/chromium.mjs";
import { startTestHost } from "./support/host-process.mjs";
import { answerOf, screenshotPath, TEST_TIMEOUT_MS } from "./support/page.mjs";
import { makeTrashHome } from "./support/trash.mjs";

let browser;
before(async () => (browser = await launchChromium()));
after(async () => browser?.close());

describe("the recovery notice", () => {
  test("reports a job left waiting by a crash until Got it", { timeout: TEST_TIMEOUT_MS }, async (t) => {
    const trash = await makeTrashHome([{ name: "beta.txt" }]);
    await writeFile(join(trash.work, "beta.txt"), "taken");
    const home = await mkdtemp(join(tmpdir(), "tervane-e2e-"));
    const context = await browser.newContext({ viewport: { width: 1180, height: 760 } });
    const hosts = [];
    const start = async () => {
      const host = await startTestHost(trash.environment, [trash.work], { home });
      hosts.push(host);
      return host;
    };
    try {
      const page = await context.newPage();
      const first = await start();
      const recoveryAnswer = page.waitForResponse(answerOf("get_operation_recovery"));
      await page.goto(first.pageUrl);
      if (/Command \S+ not found/.test(JSON.stringify(await (await recoveryAnswer).json()))) {
        t.skip("this back end has no crash-recovery report yet");
        return;
      }
      // A restore onto a taken name waits for its answer, journalled, when the host dies.
      await page
        .getByTestId("sidebar")
        .locator("[data-sidebar-item]")
        .filter({ hasText: /^Trash$/ })
        .click();
      await page.getByTestId("trash-view").locator("[data-entry-id]").first().click();
      await page.getByRole("button", { name: "Restore", exact: true }).click();
      await page.getByRole("dialog", { name: "An item with the same name already exists" }).waitFor();
      await first.crash();

      const second = await start();
      await page.goto(second.pageUrl);
      const notice = page.getByRole("dialog", { name: "Unfinished operations found" });
      await notice.waitFor();
      assert.match(await notice.innerText(), /Restore 1 item\s*Incomplete/);
      await page.waitForTimeout(300);
      await page.screenshot({ path: await screenshotPath("recovery-notice.png") });
      assert.equal(await notice.getByRole("button", { name: "Close dialog" }).count(), 0);
      await page.keyboard.press("Escape");
      assert.equal(await notice.count(), 1, "Escape leaves the notice open");

      const acknowledged = page.waitForResponse(answerOf("acknowledge_operation_recovery"));
      await notice.getByRole("button", { name: "Got it" }).click();
      assert.equal((await (await acknowledged).json()).ok, true);
      await notice.waitFor({ state: "detached" });
      const again = page.waitForResponse(answerOf("get_operation_recovery"));
      await page.reload();
      assert.equal((await (await again).json()).value, null);
      assert.equal(await notice.count(), 0);
    } finally {
      await context.close();
      for (const host of hosts) await host.stop();
      await rm(home, { recursive: true, force: true });
      await trash.remove();
    }
  });
});
