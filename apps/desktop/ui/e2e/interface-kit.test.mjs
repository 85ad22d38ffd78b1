// The interface kit in headless Chromium against the real back end: dialogs give focus back to
// where they were opened, every control is reachable with Tab, the announcer and failure
// notifications speak, appearance settings change the computed tokens, and both themes are
// photographed for review.

import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { launchChromium } from "./support/chromium.mjs";
import { answerOf, pageAddress, screenshotPath, TEST_TIMEOUT_MS, waitFor, withHostPage } from "./support/page.mjs";

const VIEWPORT = { width: 1280, height: 860 };
// Enough presses to go round the whole kit more than once.
const TAB_PRESSES = 90;

let browser;

before(async () => {
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
});

async function openKit(page, host) {
  await page.goto(pageAddress(host, { view: "harness" }));
  await page.getByTestId("harness").waitFor();
}

/** Describes the focused element as role-ish text and name, for assertion messages. */
function focused(page) {
  return page.evaluate(() => {
    const element = document.activeElement;
    if (!element || element === document.body) return "body";
    return `${element.getAttribute("role") ?? element.tagName.toLowerCase()}:${element.getAttribute("aria-label") ?? element.textContent?.trim()}`;
  });
}

/** A dialog takes keys once its focus has moved in; until then Escape belongs to the layer below. */
function focusInside(page, dialogName) {
  return page.waitForFunction((name) => {
    const dialog = document.activeElement?.closest('[role="dialog"]');
    const title = dialog && document.getElementById(dialog.getAttribute("aria-labelledby") ?? "");
    return title?.textContent === name;
  }, dialogName);
}

async function tabTo(page, description) {
  for (let i = 0; i < TAB_PRESSES; i++) {
    await page.keyboard.press("Tab");
    if ((await focused(page)) === description) return;
  }
  assert.fail(`Tab never reached ${description}`);
}

describe("the interface kit", () => {
  test("dialogs return focus to where they were opened, also from a nested dialog", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withHostPage(
      browser,
      {},
      async (page, host) => {
        await openKit(page, host);
        await tabTo(page, "button:Open dialog");
        await page.keyboard.press("Enter");
        const first = page.getByRole("dialog", { name: "Interface kit" });
        await first.waitFor();
        await waitFor(async () => (await focused(page)) === "input:", "opening to focus the dialog's first field");

        await tabTo(page, "button:Open another dialog");
        await page.keyboard.press("Enter");
        await page.getByRole("dialog", { name: "Feedback" }).waitFor();
        await focusInside(page, "Feedback");
        await page.keyboard.press("Escape");
        await page.getByRole("dialog", { name: "Feedback" }).waitFor({ state: "detached" });
        await page.waitForFunction(() => document.activeElement?.textContent === "Open another dialog");
        await focusInside(page, "Interface kit");

        await page.keyboard.press("Escape");
        await first.waitFor({ state: "detached" });
        await page.waitForFunction(() => document.activeElement?.textContent === "Open dialog");
      },
      { viewport: VIEWPORT },
    );
  });

  test("Tab reaches every enabled control, and arrows move between tabs", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withHostPage(
      browser,
      {},
      async (page, host) => {
        await openKit(page, host);
        for (let i = 0; i < TAB_PRESSES; i++) {
          await page.keyboard.press("Tab");
          await page.evaluate(() => document.activeElement?.setAttribute("data-tab-reached", ""));
        }
        const unreached = await page.evaluate(() =>
          [...document.querySelectorAll("button, input, select, textarea, a[href], [tabindex]")]
            .filter((element) => element.tabIndex >= 0 && !element.matches(":disabled") && element.getClientRects().length > 0)
            // A tab list passes the focus it is given on to its selected tab.
            .filter((element) => element.getAttribute("role") !== "tablist")
            .filter((element) => !element.hasAttribute("data-tab-reached"))
            .map((element) => element.outerHTML.slice(0, 120)),
        );
        assert.deepEqual(unreached, []);

        // Arrows wrap around, and a tab activates as soon as it takes focus.
        await page.getByRole("tab", { name: "Buttons" }).focus();
        await page.keyboard.press("ArrowLeft");
        await page.getByRole("tab", { name: "Icons", selected: true }).waitFor();
        await page.keyboard.press("ArrowRight");
        await page.getByRole("tab", { name: "Buttons", selected: true }).waitFor();
      },
      { viewport: VIEWPORT },
    );
  });

  test("announcements reach the live region and failures show as alerts", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withHostPage(
      browser,
      {},
      async (page, host) => {
        await openKit(page, host);
        await page.getByRole("button", { name: "Announce" }).click();
        await page.getByTestId("announcer-polite").filter({ hasText: "Settings saved" }).waitFor();
        assert.equal(await page.getByRole("region", { name: "Notifications" }).getByRole("status").count(), 0, "success stays unseen");

        await page.getByRole("button", { name: "Show a failure" }).click();
        const toast = page.getByRole("region", { name: "Notifications" }).locator('[data-tone="danger"]');
        await toast.waitFor();
        assert.match(await toast.innerText(), /The item could not be found\. \(NOT_FOUND\)/);
        await toast.getByRole("button", { name: "Dismiss notification" }).click();
        await toast.waitFor({ state: "detached" });
      },
      { viewport: VIEWPORT },
    );
  });

  test("compact rows and a larger text size change the computed tokens and stay after a reload", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withHostPage(
      browser,
      {},
      async (page, host) => {
        await openKit(page, host);
        const tokens = () =>
          page.evaluate(() => {
            const root = getComputedStyle(document.documentElement);
            return {
              rowHeight: root.getPropertyValue("--row-height").trim(),
              titlebarHeight: root.getPropertyValue("--titlebar-height").trim(),
              bodyFontSize: getComputedStyle(document.body).fontSize,
            };
          });
        assert.deepEqual(await tokens(), { rowHeight: "28px", titlebarHeight: "40px", bodyFontSize: "14px" });

        const saved = page.waitForResponse(answerOf("update_settings"));
        await page.getByRole("switch", { name: "Compact rows" }).first().click();
        assert.equal((await (await saved).json()).ok, true);
        await page.getByRole("combobox", { name: "Text size" }).click();
        const savedScale = page.waitForResponse(answerOf("update_settings"));
        await page.getByRole("option", { name: "150%" }).click();
        assert.equal((await (await savedScale).json()).ok, true);
        // 0.875 rem at 1.5 times: 1.3125 rem of 16 px.
        assert.deepEqual(await tokens(), { rowHeight: "22px", titlebarHeight: "36px", bodyFontSize: "21px" });

        await openKit(page, host);
        await page.waitForFunction(() => document.documentElement.dataset.density === "compact");
        assert.deepEqual(await tokens(), { rowHeight: "22px", titlebarHeight: "36px", bodyFontSize: "21px" });
      },
      { viewport: VIEWPORT },
    );
  });

  for (const colorScheme of ["light", "dark"]) {
    test(`is photographed in the ${colorScheme} theme`, { timeout: TEST_TIMEOUT_MS }, async () => {
      // The page follows the desktop's appearance as the back end reads it (on this host without a
      // settings portal: the GTK theme), like the browser's own colour scheme.
      await withHostPage(
        browser,
        { GTK_THEME: colorScheme === "dark" ? "Adwaita:dark" : "Adwaita" },
        async (page, host) => {
          await page.goto(host.pageUrl);
          await page.getByTestId("app-shell").waitFor();
          assert.equal(await page.evaluate(() => document.documentElement.dataset.theme), colorScheme);
          await page.screenshot({ path: await screenshotPath(`ui-shell-${colorScheme}.png`) });

          await openKit(page, host);
          await page.getByRole("button", { name: "Show a failure" }).click();
          await page.getByRole("region", { name: "Notifications" }).getByRole("alert").waitFor();
          // Let the entrance animations finish before the picture.
          await page.waitForTimeout(400);
          await page.screenshot({ path: await screenshotPath(`ui-kit-${colorScheme}.png`) });

          await page.locator('button[aria-haspopup="menu"]', { hasText: "View" }).click();
          await page.locator('[role="menuitem"][aria-haspopup="menu"]').hover();
          await page.getByRole("menuitem", { name: "Tervane" }).waitFor();
          await page.waitForTimeout(300);
          await page.screenshot({ path: await screenshotPath(`ui-kit-menu-${colorScheme}.png`) });
          await page.keyboard.press("Escape");
          await page.keyboard.press("Escape");

          await page.getByRole("button", { name: "Open dialog" }).click();
          await page.getByRole("dialog").waitFor();
          await page.waitForTimeout(300);
          await page.screenshot({ path: await screenshotPath(`ui-kit-dialog-${colorScheme}.png`) });
        },
        { viewport: VIEWPORT, colorScheme },
      );
    });
  }
});
