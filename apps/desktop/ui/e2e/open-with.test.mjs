// The item menu's program submenus and Copy Folder Structure in headless Chromium against the
// real back end: Open With lists the desktop's programs for a file with the default marked, the
// terminal submenu opens beside it, and a folder's structure reaches the text clipboard.

import assert from "node:assert/strict";
import { mkdir } from "node:fs/promises";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { launchChromium } from "./support/chromium.mjs";
import { makeFolder } from "./support/folders.mjs";
import { invoke, photographBothThemes, TEST_TIMEOUT_MS, withHostPage } from "./support/page.mjs";

const VIEWPORT = { width: 1200, height: 820 };

let browser;
before(async () => (browser = await launchChromium()));
after(async () => browser?.close());

const row = (page, name) => page.locator(`[data-testid="details-view"] [data-entry-id$="/${name}"]`);

describe("the item menu's programs and folder structure", () => {
  test(
    "lists a file's programs under Open With, opens the dialog from the menu and Quick Look, and copies a folder's structure",
    { timeout: TEST_TIMEOUT_MS },
    async () => {
      const folder = await makeFolder({ names: ["data.bin", "notes.txt"], folders: { src: ["main.c"] } });
      try {
        await mkdir(join(folder.root, "src", "lib"));
        await withHostPage(
          browser,
          { HOME: folder.root, XDG_CONFIG_HOME: join(folder.root, ".config") },
          async (page, host) => {
            await page.goto(host.pageUrl);
            await row(page, "notes.txt").waitFor();
            await row(page, "notes.txt").click({ button: "right" });
            const menu = page.getByTestId("folder-context-menu");
            await menu.getByRole("menuitem", { name: "Open With" }).hover();
            const openWith = page.getByTestId("open-with-submenu");
            // The programs are the machine's own: the menu shows what the back end lists for the file.
            const listed = await invoke(page, "open_with_apps", { path: join(folder.root, "notes.txt") });
            const expected = [...listed.filter((app) => app.id !== "openas").map((app) => (app.isDefault ? `${app.name} ✓` : app.name)), "Choose Another App…"];
            assert.equal(expected[0], "Default app ✓");
            await openWith.getByRole("menuitem", { name: expected.at(-2) }).waitFor();
            assert.deepEqual(await openWith.getByRole("menuitem").allTextContents(), expected);
            await photographBothThemes(page, "open-with-submenu");

            await menu.getByRole("menuitem", { name: "Open in Terminal" }).hover();
            const terminals = page.getByTestId("terminal-submenu");
            await terminals.getByRole("menuitem", { name: "Terminal & editor settings…" }).waitFor();
            await photographBothThemes(page, "terminal-submenu");
            await page.keyboard.press("Escape");
            await menu.waitFor({ state: "detached" });

            await row(page, "notes.txt").click({ button: "right" });
            await menu.getByRole("menuitem", { name: "Open With" }).hover();
            await openWith.getByRole("menuitem", { name: "Choose Another App…" }).click();
            const dialog = page.getByTestId("open-with-dialog");
            await dialog.getByRole("button", { name: "Other…" }).click();
            await dialog.getByRole("button", { name: expected[0].replace(" ✓", "") }).waitFor();
            await photographBothThemes(page, "open-with-dialog");
            await page.keyboard.press("Escape");
            await dialog.waitFor({ state: "detached" });

            // Quick Look of a file it cannot show gives way to the same dialog.
            await row(page, "data.bin").click();
            await page.keyboard.press("Space");
            const look = page.getByRole("dialog", { name: "Quick Look" });
            await look.getByRole("button", { name: "Open With" }).click();
            await look.waitFor({ state: "detached" });
            await page.getByText('Choose an application to open "data.bin".').waitFor();
            await page.keyboard.press("Escape");
            await dialog.waitFor({ state: "detached" });

            await row(page, "src").click({ button: "right" });
            await menu.getByRole("menuitem", { name: "Copy Folder Structure" }).click();
            await page.waitForFunction(() => navigator.clipboard.readText().then((text) => text.startsWith("src/")));
            assert.equal(await page.evaluate(() => navigator.clipboard.readText()), ["src/", "├── lib/", "└── main.c"].join("\n"));
          },
          { viewport: VIEWPORT, permissions: ["clipboard-read", "clipboard-write"] },
          [folder.root],
        );
      } finally {
        await folder.remove();
      }
    },
  );
});
