// The page in headless Chromium against the real back end, through the test host: the start
// from loading to the shell, the settings failure screen with its recovery, and the page's
// content security policy.

import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { launchChromium } from "./support/chromium.mjs";
import { FAIL_GET_SETTINGS_VARIABLE } from "./support/host-process.mjs";
import { answerOf, commandOf, TEST_TIMEOUT_MS, withHostPage as withBrowserPage } from "./support/page.mjs";

let browser;

before(async () => {
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
});

const withHostPage = (environment, body) => withBrowserPage(browser, environment, body);

describe("the page on the test host", () => {
  test("boots through loading to the shell, answered by the real back end", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withHostPage({}, async (page, host) => {
      // get_app_info is held back until the loading screen has been seen, then sent on.
      let releaseAppInfo;
      const appInfoHeld = new Promise((release) => (releaseAppInfo = release));
      await page.route(
        (url) => url.origin === host.commandOrigin,
        async (route) => {
          if (commandOf(route.request()) === "get_app_info") await appInfoHeld;
          await route.continue();
        },
      );
      const appInfoAnswer = page.waitForResponse(answerOf("get_app_info"));

      await page.goto(host.pageUrl);
      await page.getByRole("status").filter({ hasText: "Loading…" }).waitFor();
      releaseAppInfo();

      const envelope = await (await appInfoAnswer).json();
      assert.equal(envelope.ok, true, JSON.stringify(envelope));
      // The development substitute answers "browser" and has no folders; the back end knows
      // this machine and the TERVANE_HOME it was started on.
      assert.equal(envelope.value.os, "linux");
      assert.ok(envelope.value.paths.configDir.startsWith(host.home), `${envelope.value.paths.configDir} is not under ${host.home}`);
      await page.getByTestId("app-shell").waitFor();
      // The pane area says "Loading…" too until the browser state is up, then nothing does.
      await page.getByRole("status").filter({ hasText: "Loading…" }).waitFor({ state: "detached" });
    });
  });

  test("shows the settings failure and recovers on Retry", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withHostPage({ [FAIL_GET_SETTINGS_VARIABLE]: "1" }, async (page, host) => {
      await page.goto(host.pageUrl);
      // The failure screen, not the notification that reports the same failure.
      const retry = page.getByRole("button", { name: "Retry" });
      const failure = page.getByRole("alert").filter({ hasText: "Something went wrong", has: retry });
      await failure.waitFor();
      assert.match(await failure.innerText(), /Injected failure of get_settings/);
      assert.equal(await page.getByTestId("app-shell").count(), 0);

      const settingsAnswer = page.waitForResponse(answerOf("get_settings"));
      await retry.click();
      assert.equal((await (await settingsAnswer).json()).ok, true);
      await page.getByTestId("app-shell").waitFor();
      assert.equal(await failure.count(), 0);
    });
  });

  test("refuses a fetch to the page's own origin", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withHostPage({}, async (page, host) => {
      await page.goto(host.pageUrl);
      await page.getByTestId("app-shell").waitFor();

      const outcome = await page.evaluate(async () => {
        const violation = new Promise((resolveViolation) =>
          document.addEventListener("securitypolicyviolation", (event) => resolveViolation(event.effectiveDirective), {
            once: true,
          }),
        );
        try {
          const response = await fetch(`${location.origin}/index.html`);
          return { fetched: `answered ${response.status}`, directive: null };
        } catch (error) {
          return { fetched: `refused: ${error}`, directive: await violation };
        }
      });
      assert.match(outcome.fetched, /^refused: /);
      assert.equal(outcome.directive, "connect-src");
    });
  });
});
