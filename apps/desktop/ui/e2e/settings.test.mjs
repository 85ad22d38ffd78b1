// The Settings dialog and the first-run setup in headless Chromium against the real back end:
// a change is stored at once and read back after a reload, a refused value goes back, the setup
// shows on a fresh configuration folder only, and the dialog is photographed in both themes.

import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { launchChromium } from "./support/chromium.mjs";
import { answerOf, screenshotPath, settled, TEST_TIMEOUT_MS, waitFor, withHostPage } from "./support/page.mjs";

const VIEWPORT = { width: 1280, height: 860 };
const FRESH = { freshConfig: true };

let browser;

before(async () => {
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
});

const withPage = (body, { environment = {}, hostOptions = {} } = {}) => withHostPage(browser, environment, body, { viewport: VIEWPORT }, [], hostOptions);

async function openShell(page, host) {
  await page.goto(host.pageUrl);
  await page.getByTestId("app-shell").waitFor();
}

async function openSettings(page, pageLabel) {
  await page.keyboard.press("Control+Comma");
  const dialog = page.getByRole("dialog", { name: "Settings" });
  await dialog.waitFor();
  if (pageLabel) await dialog.getByRole("navigation", { name: "Settings sections" }).getByRole("button", { name: pageLabel }).click();
  return dialog;
}

async function updateAnswer(page, action) {
  const answer = page.waitForResponse(answerOf("update_settings"));
  await action();
  return (await answer).json();
}

describe("the Settings dialog", () => {
  test("stores a change at once and shows it again after a reload", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withPage(async (page, host) => {
      await openShell(page, host);
      assert.equal(await page.getByRole("dialog", { name: "Welcome to Tervane" }).count(), 0);
      const dialog = await openSettings(page, "Views");
      const hidden = dialog.getByRole("switch", { name: "Show hidden items" });
      assert.equal(await hidden.getAttribute("aria-checked"), "false");

      const envelope = await updateAnswer(page, () => hidden.click());
      assert.equal(envelope.ok, true, JSON.stringify(envelope));
      assert.equal(envelope.value.views.showHidden, true);
      await dialog.getByRole("status").filter({ hasText: "Settings saved" }).waitFor();

      await page.reload();
      await page.getByTestId("app-shell").waitFor();
      const reopened = await openSettings(page, "Views");
      assert.equal(await reopened.getByRole("switch", { name: "Show hidden items" }).getAttribute("aria-checked"), "true");
      await reopened.getByText("Protected operating system files remain hidden").waitFor();
    });
  });

  test("puts a refused value back and reports the back end's reason", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withPage(async (page, host) => {
      await openShell(page, host);
      const dialog = await openSettings(page, "General");
      const delay = dialog.getByLabel("Spring-load delay (ms)");
      assert.equal(await delay.inputValue(), "600");

      const envelope = await updateAnswer(page, () => delay.fill("100"));
      assert.equal(envelope.ok, false);
      await page.waitForFunction(() => document.querySelector("input[type=number][step='50']")?.value === "600");
      const toast = page.getByRole("region", { name: "Notifications" }).getByRole("alert");
      await toast.waitFor();
      assert.match(await toast.innerText(), /Settings validation failed/);
    });
  });

  test("resets the open page's section", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withPage(async (page, host) => {
      await openShell(page, host);
      const dialog = await openSettings(page, "Appearance");
      await updateAnswer(page, () => dialog.getByText("Compact", { exact: true }).click());
      assert.equal(await page.evaluate(() => document.documentElement.dataset.density), "compact");

      const reset = page.waitForResponse(answerOf("reset_settings"));
      await dialog.getByRole("button", { name: "Reset section" }).click();
      const envelope = await (await reset).json();
      assert.equal(envelope.ok, true, JSON.stringify(envelope));
      assert.equal(envelope.value.appearance.density, "comfortable");
      await page.waitForFunction(() => document.documentElement.dataset.density === "comfortable");
    });
  });

  /** How far the chosen segment of the Theme control differs from its track, as a luminance contrast ratio. */
  const segmentContrast = (dialog) =>
    dialog.getByRole("radiogroup", { name: "Theme" }).evaluate((group) => {
      const luminance = (element) => {
        const [r, g, b] = getComputedStyle(element)
          .backgroundColor.match(/[\d.]+/g)
          .map(Number);
        const linear = (value) => ((value /= 255) <= 0.03928 ? value / 12.92 : ((value + 0.055) / 1.055) ** 2.4);
        return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
      };
      const chosen = group.querySelector("input:checked").closest("label");
      const [a, b] = [luminance(chosen), luminance(group)].sort((x, y) => y - x);
      return (a + 0.05) / (b + 0.05);
    });

  for (const colorScheme of ["light", "dark"]) {
    test(`is photographed in the ${colorScheme} theme`, { timeout: TEST_TIMEOUT_MS }, async () => {
      await withPage(
        async (page, host) => {
          await openShell(page, host);
          // The system's theme comes from the back end after the shell first draws.
          await page.waitForFunction((scheme) => document.documentElement.dataset.theme === scheme, colorScheme);
          for (const [label, name] of [
            ["Appearance", "appearance"],
            ["General", "general"],
            ["Views", "views"],
            ["Sidebar", "sidebar"],
            ["Toolbar", "toolbar"],
            ["Extras", "extras"],
            ["Keybindings", "keybindings"],
            ["Plugins", "plugins"],
            ["Advanced", "advanced"],
          ]) {
            const dialog = page.getByRole("dialog", { name: "Settings" });
            if (!(await dialog.count())) await openSettings(page);
            const section = dialog.getByRole("navigation", { name: "Settings sections" }).getByRole("button", { name: label });
            await section.click();
            await waitFor(async () => (await section.getAttribute("aria-current")) === "page", `the ${label} page`);
            await settled(page);
            await page.screenshot({ path: await screenshotPath(`settings-${name}-${colorScheme}.png`) });
            if (name === "appearance") assert.ok((await segmentContrast(dialog)) >= 1.15, "the chosen theme segment stands out");
          }
        },
        { environment: { GTK_THEME: colorScheme === "dark" ? "Adwaita:dark" : "Adwaita" } },
      );
    });
  }
});

describe("the first-run setup", () => {
  test("shows on a fresh configuration folder, writes the choices, and stays away after", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withPage(
      async (page, host) => {
        await openShell(page, host);
        const setup = page.getByRole("dialog", { name: "Welcome to Tervane" });
        await setup.waitFor();
        await page.waitForTimeout(300);
        await page.screenshot({ path: await screenshotPath("first-run-setup.png") });

        await setup.getByText("macOS-style", { exact: true }).click();
        await setup.getByText("Dark", { exact: true }).click();
        const envelope = await updateAnswer(page, () => setup.getByRole("button", { name: "Finish setup" }).click());
        assert.equal(envelope.ok, true, JSON.stringify(envelope));
        assert.equal(envelope.value.general.onboardingCompleted, true);
        assert.equal(envelope.value.general.keyboardPreset, "macos-style");
        assert.equal(envelope.value.appearance.theme, "dark");
        await setup.waitFor({ state: "detached" });
        assert.equal(await page.evaluate(() => document.documentElement.dataset.theme), "dark");

        await page.reload();
        await page.getByTestId("app-shell").waitFor();
        // Give the setup every chance to come back before saying it did not.
        await page.waitForTimeout(500);
        assert.equal(await setup.count(), 0);
      },
      { hostOptions: FRESH },
    );
  });

  test("closing it marks the setup done without changing the choices", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withPage(
      async (page, host) => {
        await openShell(page, host);
        const setup = page.getByRole("dialog", { name: "Welcome to Tervane" });
        await setup.waitFor();
        await setup.getByText("Dark", { exact: true }).click();
        const envelope = await updateAnswer(page, () => page.keyboard.press("Escape"));
        assert.equal(envelope.ok, true, JSON.stringify(envelope));
        assert.equal(envelope.value.general.onboardingCompleted, true);
        assert.equal(envelope.value.appearance.theme, "system");
      },
      { hostOptions: FRESH },
    );
  });
});
