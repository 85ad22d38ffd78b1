// What the window shows at its default size, 1280 by 800, against the real back end: a long item
// menu and its submenus fit below the tab strip and scroll inside themselves; tooltips go when
// their control is pressed, when a menu or dialog opens and when the pointer leaves; and names
// are not cut with room to spare (the Settings page list, a search's heading and the results'
// Location column, which keeps a path's last folder in view). The menu, the Settings dialog and
// the results are photographed in both themes.

import assert from "node:assert/strict";
import { mkdir, mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { launchChromium } from "./support/chromium.mjs";
import { photographBothThemes, TEST_TIMEOUT_MS, waitFor, withHostPage } from "./support/page.mjs";

const VIEWPORT = { width: 1280, height: 800 };
// Longer than a tooltip's delay, so a tooltip still on its way would have opened.
const TOOLTIP_WAIT_MS = 700;

let browser;
before(async () => (browser = await launchChromium()));
after(async () => browser?.close());

/** Runs `body(page, home)` on a host opened on a home of forty files and a nested folder holding a plum. */
async function withHome(body) {
  const root = await mkdtemp(join(tmpdir(), "tervane-fit-"));
  const home = join(root, "home");
  await mkdir(join(home, "Documents/recipes/autumn-harvest"), { recursive: true });
  for (let index = 0; index < 40; index += 1) await writeFile(join(home, `file-${index}.txt`), "text");
  await writeFile(join(home, "Documents/recipes/autumn-harvest/plum-jam.txt"), "plum");
  try {
    await withHostPage(
      browser,
      { HOME: home },
      async (page, host) => {
        await page.goto(host.pageUrl);
        await page.waitForFunction(() => document.querySelector('[data-testid="details-view"]')?.getAttribute("aria-busy") === "false");
        await body(page, home);
      },
      { viewport: VIEWPORT },
      [home],
    );
  } finally {
    await rm(root, { recursive: true, force: true });
  }
}

const row = (page, name) => page.getByTestId("details-view").locator(`[data-entry-id$="/${name}"]`);

/** The box of an element, and whether its content overflows it. */
const boxOf = (locator) =>
  locator.evaluate((element) => {
    const { top, bottom, left, right } = element.getBoundingClientRect();
    return { top, bottom, left, right, scrolls: element.scrollHeight > element.clientHeight };
  });

describe("the window at its default size", { timeout: TEST_TIMEOUT_MS * 2 }, () => {
  test("the item menu and its submenus fit below the tab strip and scroll inside themselves", async () => {
    await withHome(async (page) => {
      const titleBar = await page.getByTestId("title-bar").boundingBox();
      await row(page, "file-15.txt").click({ button: "right" });
      const menu = page.getByTestId("folder-context-menu");
      await menu.waitFor();
      const frame = await boxOf(menu);
      assert.ok(frame.top >= titleBar.y + titleBar.height, `the menu starts at ${frame.top}, over the tab strip`);
      assert.ok(frame.bottom <= VIEWPORT.height, `the menu ends at ${frame.bottom}, below the window`);
      assert.ok(frame.scrolls, "the thirty rows scroll inside the menu");

      // The last entry is reached by scrolling the menu, not the window.
      await page.keyboard.press("End");
      const last = menu.getByRole("menuitem", { name: "Delete Permanently" });
      await waitFor(async () => {
        const box = await last.boundingBox();
        return box !== null && box.y + box.height <= frame.bottom;
      }, "the menu's last entry to scroll into view");
      await page.keyboard.press("Home");

      await menu.getByRole("menuitem", { name: "Quick Actions" }).hover();
      const submenu = page.getByRole("menu").filter({ has: page.getByRole("menuitem", { name: "PDF tools" }) });
      await submenu.waitFor();
      const sub = await boxOf(submenu);
      assert.ok(sub.top >= titleBar.y + titleBar.height && sub.bottom <= VIEWPORT.height, `the submenu lies at ${sub.top}..${sub.bottom}`);
      await photographBothThemes(page, "item-menu-fits");
    });
  });

  test("a tooltip goes when its control is pressed, when a menu or dialog opens, and when the pointer leaves", async () => {
    await withHome(async (page) => {
      // A tooltip that is closing may stay in the page for a frame.
      const tooltip = page.locator('[role="tooltip"]:not([data-state="closed"])');
      const settings = page.getByRole("button", { name: "Settings", exact: true });

      // Pressed while it shows: the dialog it opens is not covered.
      await settings.hover();
      await tooltip.waitFor();
      await settings.click();
      await page.getByRole("dialog", { name: "Settings" }).waitFor();
      await page.waitForTimeout(TOOLTIP_WAIT_MS);
      assert.equal(await tooltip.count(), 0, "no tooltip over the Settings dialog");
      await page.keyboard.press("Escape");
      await page.getByRole("dialog", { name: "Settings" }).waitFor({ state: "detached" });

      // Pressed before it shows: the menu it opens is not covered a moment later either.
      await page.mouse.move(0, 400);
      const views = page.getByRole("button", { name: "View options" });
      await views.hover();
      await views.click();
      await page.getByRole("menu").waitFor();
      await page.waitForTimeout(TOOLTIP_WAIT_MS);
      assert.equal(await tooltip.count(), 0, "no tooltip over the View options menu");
      await page.keyboard.press("Escape");

      // A dialog opened from the keyboard while a control's tooltip shows.
      await page.mouse.move(0, 400);
      await settings.hover();
      await tooltip.waitFor();
      await page.keyboard.press("Control+Shift+P");
      const palette = page.getByRole("dialog", { name: "Command palette" });
      await palette.waitFor();
      await page.waitForTimeout(TOOLTIP_WAIT_MS);
      assert.equal(await tooltip.count(), 0, "no tooltip over the palette");
      await page.keyboard.press("Escape");
      await palette.waitFor({ state: "detached" });

      // Leaving the control puts it away at once, even towards the tooltip.
      await page.mouse.move(0, 400);
      await settings.hover();
      await tooltip.waitFor();
      const box = await settings.boundingBox();
      await page.mouse.move(box.x + box.width / 2, box.y + box.height + 6);
      await tooltip.waitFor({ state: "detached", timeout: 300 });
    });
  });

  test("names are not cut with room to spare", async () => {
    await withHome(async (page, home) => {
      await page.getByRole("button", { name: "Settings", exact: true }).click();
      const dialog = page.getByRole("dialog", { name: "Settings" });
      const pages = dialog.getByRole("navigation").getByRole("button");
      await pages.last().waitFor();
      const list = await boxOf(dialog.getByRole("navigation"));
      const shown = await pages.evaluateAll((buttons) =>
        buttons.map((button) => ({ name: button.textContent, bottom: button.getBoundingClientRect().bottom })),
      );
      assert.equal(shown.at(-1).name, "About & Updates");
      for (const { name, bottom } of shown) assert.ok(bottom <= list.bottom, `${name} ends at ${bottom}, below the list at ${list.bottom}`);
      await photographBothThemes(page, "settings-pages-fit");
      await page.keyboard.press("Escape");

      const box = page.getByTestId("search-box").getByRole("searchbox");
      await box.fill("plum");
      await box.press("Enter");
      const results = page.getByTestId("search-view");
      await results.getByText("plum-jam.txt").waitFor();
      // With the preview pane open the heading keeps its text and the buttons move below it.
      await page.getByRole("button", { name: "Toggle Preview pane (Alt+P)" }).click();
      await page.getByTestId("preview-pane").waitFor();
      const heading = results.getByRole("heading", { name: "Search: plum" });
      assert.ok(await heading.evaluate((element) => element.scrollWidth <= element.clientWidth), "the search's heading is whole");
      const location = results.locator('[role="gridcell"] [title]').filter({ hasText: "autumn-harvest" });
      assert.equal(await location.getAttribute("title"), join(home, "Documents/recipes/autumn-harvest"));
      const tail = location.locator("span").last();
      assert.equal(await tail.innerText(), "/autumn-harvest");
      assert.ok(await tail.evaluate((element) => element.scrollWidth <= element.clientWidth), "the last folder is whole");
      await photographBothThemes(page, "search-results-fit");
    });
  });
});
