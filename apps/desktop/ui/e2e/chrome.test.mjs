// The window's bars against the real back end: a typed path navigates, a breadcrumb goes up,
// favorites and standard places navigate, and a collapsed sidebar section stays collapsed
// across a reload. Both themes are photographed.

import assert from "node:assert/strict";
import { mkdir, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { launchChromium } from "./support/chromium.mjs";
import { makeFolder } from "./support/folders.mjs";
import { photographBothThemes, screenshotPath, TEST_TIMEOUT_MS, waitFor, withHostPage } from "./support/page.mjs";

const VIEWPORT = { width: 1280, height: 800 };

let browser;
before(async () => (browser = await launchChromium()));
after(async () => browser?.close());

/** A home folder with two standard folders and a project tree, opened at `project`. */
async function withHome(body, contextOptions = {}, environment = {}) {
  const home = await makeFolder({ folders: { Documents: ["letter.txt"], Downloads: [], project: ["readme.md"] } });
  await mkdir(join(home.root, "project", "src", "lib"), { recursive: true });
  await writeFile(join(home.root, "project", "src", "lib", "code.bin"), Buffer.alloc(3072));
  try {
    await withHostPage(
      browser,
      { HOME: home.root, XDG_CONFIG_HOME: join(home.root, ".config"), ...environment },
      (page, host) => body(page, host, home.root),
      { viewport: VIEWPORT, ...contextOptions },
      [join(home.root, "project")],
    );
  } finally {
    await home.remove();
  }
}

const currentCrumb = (page) => page.getByTestId("address-bar").locator('[aria-current="location"]');
const rowNames = (page) =>
  page.$$eval('[data-testid="details-view"] [data-entry-id] [role="gridcell"]:first-child', (cells) => cells.map((cell) => cell.textContent));

/** The address bar names the current place; a reload comes back to it, the window's session being restored. */
async function waitForPlace(page, name) {
  await page.waitForFunction((expected) => document.querySelector('[data-testid="address-bar"] [aria-current="location"]')?.textContent === expected, name, {
    timeout: 15_000,
  });
}

/** Waits until the window's saved session has its active tab at the folder `name`, so a reload comes back there. */
async function waitForSavedPlace(page, name) {
  const savedPlace = () =>
    page.evaluate(async () => {
      const { session } = await window.__TERVANE_HOST__.invoke("get_browser_bootstrap", { windowLabel: "main" });
      return session?.tabs?.[session.activeTabIndex ?? 0]?.location?.path?.split("/").pop();
    });
  for (let attempt = 0; attempt < 75 && (await savedPlace()) !== name; attempt++) await page.waitForTimeout(200);
  assert.equal(await savedPlace(), name);
}

async function waitForFolder(page, name) {
  await waitForPlace(page, name);
  await page.waitForFunction(() => document.querySelector('[data-testid="details-view"]')?.getAttribute("aria-busy") === "false");
}

/** Opens the folder by typing its path into the address bar. */
async function typePath(page, path) {
  await page.keyboard.press("Control+l");
  const field = page.getByRole("textbox", { name: "Address path" });
  await field.fill(path);
  await field.press("Enter");
  await waitForFolder(page, path.split("/").pop());
}

/** Every control of the bar's right end lies whole inside the bar, and its own centre hits it. */
async function rightEndFaults(page) {
  return page.evaluate(() => {
    const bar = document.querySelector('[data-testid="command-bar"]').getBoundingClientRect();
    const controls = [...document.querySelectorAll('[data-testid="toolbar-right"] button')];
    controls.push(document.querySelector('[data-testid="command-bar"] [aria-label="More actions"]'));
    return controls.flatMap((control) => {
      const box = control.getBoundingClientRect();
      const hit = document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2);
      const name = control.getAttribute("aria-label") ?? control.textContent;
      const whole = box.width > 0 && box.left >= bar.left && box.right <= bar.right;
      // A disabled button takes no pointer events: the wrapper that carries its reason is hit.
      return whole && (control.contains(hit) || hit === control.parentElement) ? [] : [name];
    });
  });
}

/** Breadcrumb names cut short: a label whose text is wider than its box. */
const cutCrumbs = (page) =>
  page.$$eval('[data-testid="address-bar"] [data-crumb] span', (labels) =>
    labels.filter((label) => label.scrollWidth > label.clientWidth).map((label) => label.textContent),
  );

describe("the window's bars", () => {
  test("the command bar keeps its right end whole and the address readable", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withHome(async (page, host, home) => {
      await page.goto(host.pageUrl);
      await waitForFolder(page, "project");
      await mkdir(join(home, "Pictures", "Holiday"), { recursive: true });
      await writeFile(join(home, "Pictures", "Holiday", "beach.txt"), "sand");
      await typePath(page, join(home, "Pictures", "Holiday"));
      await photographBothThemes(page, "command-bar-holiday");
      const crumbs = page.getByTestId("address-bar");
      assert.deepEqual(await crumbs.locator("[data-crumb]").allTextContents(), ["~", "Pictures", "Holiday"]);
      assert.deepEqual(await cutCrumbs(page), []);
      for (const width of [1280, 1440, 1600]) {
        await page.setViewportSize({ width, height: 800 });
        await page.waitForTimeout(200);
        assert.deepEqual(await rightEndFaults(page), [], `at ${width} px`);
      }
      await page.setViewportSize(VIEWPORT);
      await typePath(page, join(home, "Documents"));
      assert.deepEqual(await crumbs.locator("[data-crumb]").allTextContents(), ["~", "Documents"]);
      assert.deepEqual(await cutCrumbs(page), []);
      // A path too long for the bar folds its middle before any name is cut.
      // Each name fits the 200 px a segment may take; together they do not fit the bar.
      const deep = join(home, "project", "src", "lib", "a long folder name", "another folder");
      await mkdir(deep, { recursive: true });
      await writeFile(join(deep, "notes.txt"), "x");
      await typePath(page, deep);
      assert.deepEqual(await cutCrumbs(page), []);
      assert.equal(await currentCrumb(page).textContent(), "another folder");

      await page.getByRole("button", { name: "Settings", exact: true }).click();
      await page.getByRole("dialog", { name: "Settings" }).waitFor();
    });
  });

  test("typing a path in the address bar navigates, a bad one shows the error", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withHome(async (page, host, home) => {
      await page.goto(host.pageUrl);
      await waitForFolder(page, "project");
      await page.keyboard.press("Control+l");
      const field = page.getByRole("textbox", { name: "Address path" });
      assert.equal(await field.inputValue(), join(home, "project"));
      await field.fill(join(home, "project", "src"));
      await field.press("Enter");
      await waitForFolder(page, "src");
      assert.deepEqual(await rowNames(page), ["lib"]);

      await page.getByRole("button", { name: "Edit path (Ctrl+L)" }).click();
      await field.fill(join(home, "no such folder"));
      await field.press("Enter");
      await page.getByRole("alert").filter({ hasText: /./ }).first().waitFor();
      assert.equal(await field.inputValue(), join(home, "no such folder"));
      await field.press("Escape");
      await currentCrumb(page).waitFor();
      assert.equal(await currentCrumb(page).textContent(), "src");
    });
  });

  test("a breadcrumb goes up and the home folder reads as ~", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withHome(async (page, host) => {
      await page.goto(host.pageUrl);
      await waitForFolder(page, "project");
      const crumbs = page.getByTestId("address-bar");
      assert.equal(await crumbs.getByRole("button", { name: "~" }).count(), 1);
      await page.locator('[data-testid="details-view"] [data-entry-id]', { hasText: "src" }).dblclick();
      await waitForFolder(page, "src");
      await crumbs.getByRole("button", { name: "project", exact: true }).click();
      await waitForFolder(page, "project");
      await crumbs.getByRole("button", { name: "~" }).click();
      await waitForFolder(page, "~");
      await page.locator('[data-testid="details-view"] [data-entry-id]', { hasText: "Documents" }).waitFor();
    });
  });

  test("favorites and standard places navigate; a collapsed section stays collapsed after a reload", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withHome(async (page, host, home) => {
      await page.goto(host.pageUrl);
      await waitForFolder(page, "project");
      const sidebar = page.getByTestId("sidebar");
      await sidebar.getByText("Pin folders or files from a folder's context menu to see them here.").waitFor();
      await page.evaluate(
        (path) => window.__TERVANE_HOST__.invoke("set_favorites", { items: [{ id: path, path, name: "Deep lib", kind: "folder" }] }),
        join(home, "project", "src", "lib"),
      );
      await waitForSavedPlace(page, "project");
      await page.reload();
      await waitForPlace(page, "project");

      await sidebar.getByRole("button", { name: "Deep lib" }).click();
      await waitForPlace(page, "lib");
      assert.equal(await sidebar.getByRole("button", { name: "Deep lib" }).getAttribute("aria-current"), "page");

      await sidebar.getByRole("button", { name: "Documents", exact: true }).click();
      await waitForFolder(page, "Documents");
      assert.deepEqual(await rowNames(page), ["letter.txt"]);

      await page.getByRole("button", { name: "Back" }).click();
      await waitForPlace(page, "lib");

      const favoritesHeader = sidebar.getByRole("button", { name: "Favorites" });
      await favoritesHeader.click();
      assert.equal(await favoritesHeader.getAttribute("aria-expanded"), "false");
      assert.equal(await sidebar.getByRole("button", { name: "Deep lib" }).count(), 0);
      await waitForSavedPlace(page, "lib");
      await page.reload();
      await waitForPlace(page, "lib");
      assert.equal(await sidebar.getByRole("button", { name: "Favorites" }).getAttribute("aria-expanded"), "false");
      assert.equal(await sidebar.getByRole("button", { name: "Deep lib" }).count(), 0);
    });
  });

  test("the status bar measures one selected folder on request", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withHome(async (page, host) => {
      await page.goto(host.pageUrl);
      await waitForFolder(page, "project");
      await page.locator('[data-testid="details-view"] [data-entry-id]', { hasText: "src" }).click();
      const summary = page.getByTestId("status-summary");
      await summary.filter({ hasText: /^2 items$/ }).waitFor();
      await page.getByRole("button", { name: "Calculate size" }).click();
      await summary.filter({ hasText: "2 items · 3 kB" }).waitFor();
      assert.equal(await page.getByRole("button", { name: "Calculate size" }).count(), 0);
    });
  });

  test("side panes lie over the content in narrow windows; F6 walks the regions", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withHome(
      async (page, host) => {
        await page.goto(host.pageUrl);
        await waitForFolder(page, "project");
        await page.getByRole("button", { name: "Toggle Preview pane (Alt+P)" }).click();
        const panes = page.getByTestId("side-panes");
        await panes.waitFor();
        assert.equal(await panes.getAttribute("data-overlay"), "true");
        await page.setViewportSize({ width: 1200, height: 800 });
        await page.waitForFunction(() => document.querySelector('[data-testid="side-panes"]')?.getAttribute("data-overlay") === "false");
        await page.getByRole("button", { name: "Close Preview pane" }).click();
        await panes.waitFor({ state: "detached" });
        assert.equal(await page.getByRole("button", { name: "Toggle Preview pane (Alt+P)" }).getAttribute("aria-pressed"), "false");

        // Each key is pressed once the focus it starts from is in place: the address box takes focus
        // after it renders.
        const region = () => page.evaluate(() => document.activeElement?.closest("[data-region]")?.getAttribute("data-region"));
        const focusIn = (name) => waitFor(async () => (await region()) === name, `the focus in the ${name} region`);
        await page.keyboard.press("Control+l");
        await page.waitForFunction(() => document.activeElement?.getAttribute("aria-label") === "Address path");
        await page.keyboard.press("F6");
        await focusIn("content");
        await page.keyboard.press("F6");
        await focusIn("status");
        await page.getByTestId("sidebar").getByRole("button", { name: "Home", exact: true }).focus();
        await focusIn("sidebar");
        await page.keyboard.press("Shift+F6");
        await focusIn("status");
      },
      { viewport: { width: 1000, height: 800 } },
    );
  });

  test("the sidebar's width follows its resizer and stays in the settings", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withHome(async (page, host) => {
      await page.goto(host.pageUrl);
      await waitForFolder(page, "project");
      const resizer = page.getByRole("separator", { name: "Navigation sidebar" });
      const box = await resizer.boundingBox();
      await page.mouse.move(box.x + 2, box.y + 200);
      await page.mouse.down();
      await page.mouse.move(box.x - 400, box.y + 200, { steps: 4 });
      await page.mouse.up();
      await page.waitForFunction(() => document.querySelector('[role="separator"][aria-label="Navigation sidebar"]')?.getAttribute("aria-valuenow") === "180");
      await resizer.focus();
      await page.keyboard.press("End");
      await page.waitForFunction(() => document.querySelector('[role="separator"][aria-label="Navigation sidebar"]')?.getAttribute("aria-valuenow") === "520");
      await page.getByText("Settings saved").waitFor();
      await waitForSavedPlace(page, "project");
      await page.reload();
      await waitForPlace(page, "project");
      assert.equal(await resizer.getAttribute("aria-valuenow"), "520");
    });
  });

  for (const colorScheme of ["light", "dark"]) {
    test(`is photographed in the ${colorScheme} theme`, { timeout: TEST_TIMEOUT_MS }, async () => {
      await withHome(
        async (page, host, home) => {
          await page.goto(host.pageUrl);
          await waitForFolder(page, "project");
          await page.evaluate(
            (path) => window.__TERVANE_HOST__.invoke("set_favorites", { items: [{ id: path, path, name: "project", kind: "folder" }] }),
            join(home, "project"),
          );
          await waitForSavedPlace(page, "project");
          await page.reload();
          await waitForPlace(page, "project");
          await page.getByTestId("sidebar").getByRole("button", { name: "project", exact: true }).click();
          await waitForFolder(page, "project");
          await page.locator('[data-testid="details-view"] [data-entry-id]', { hasText: "readme.md" }).click();
          await page.getByTestId("status-summary").filter({ hasText: "2 items · 1 selected" }).waitFor();
          await page.waitForTimeout(300);
          await page.screenshot({ path: await screenshotPath(`chrome-${colorScheme}.png`) });

          await page.getByRole("button", { name: "Show sibling folders of project" }).first().click();
          await page.getByRole("menuitem", { name: "Documents" }).waitFor();
          await page.waitForTimeout(300);
          await page.screenshot({ path: await screenshotPath(`chrome-siblings-${colorScheme}.png`) });
          await page.keyboard.press("Escape");

          await page.keyboard.press("Control+l");
          await page.getByRole("textbox", { name: "Address path" }).fill("doc");
          await page.getByRole("listbox", { name: "Path suggestions" }).waitFor();
          await page.waitForTimeout(200);
          await page.screenshot({ path: await screenshotPath(`chrome-suggestions-${colorScheme}.png`) });
        },
        { colorScheme },
        { GTK_THEME: colorScheme === "dark" ? "Adwaita:dark" : "Adwaita" },
      );
    });
  }
});
