// The window's keys, the command palette and the context menus in headless Chromium against
// the real back end on real folders: both presets move, select, open and go back; the palette
// ranks, runs, remembers and goes to a typed path; the menus list their entries with the
// preset's shortcuts and copy path forms to the clipboard.

import assert from "node:assert/strict";
import { access, chmod, mkdir, readFile, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { launchChromium } from "./support/chromium.mjs";
import { makeFolder } from "./support/folders.mjs";
import { answerOf, invoke, screenshotPath, TEST_TIMEOUT_MS, withHostPage } from "./support/page.mjs";

const VIEWPORT = { width: 1200, height: 760 };
// Tall enough that the whole item menu fits below a row, so the menu is never moved up to fit.
const MENU_VIEWPORT = { width: 1200, height: 1100 };
// The folder is the home folder too, which the address bar shows as "~".
const HOME_CRUMB = "~";

let browser;
before(async () => (browser = await launchChromium()));
after(async () => browser?.close());

/** A page on a folder holding a.txt, b.txt and the folder "inner" (with x.txt), in the details view; `environment` goes to the host. */
async function withFolder(body, contextOptions = {}, environment = {}) {
  const folder = await makeFolder({ names: ["a.txt", "b.txt"], folders: { inner: ["x.txt"] } });
  try {
    await withHostPage(
      browser,
      { HOME: folder.root, XDG_CONFIG_HOME: join(folder.root, ".config"), ...environment },
      async (page, host) => {
        await page.goto(host.pageUrl);
        await row(page, "a.txt").waitFor();
        await body(page, folder.root, host);
      },
      { viewport: VIEWPORT, ...contextOptions },
      [folder.root],
    );
  } finally {
    await folder.remove();
  }
}

const row = (page, name) => page.locator(`[data-testid="details-view"] [data-entry-id$="/${name}"]`);
const selectedNames = (page) =>
  page.$$eval('[data-testid="details-view"] [aria-selected="true"][data-entry-id]', (rows) => rows.map((item) => item.dataset.entryId.split("/").pop()));
const shownFolder = (page) => page.getByTestId("address-bar").locator('[aria-current="location"]').textContent();

async function waitForFolder(page, name) {
  await page.waitForFunction((expected) => {
    const current = document.querySelector('[data-testid="address-bar"] [aria-current="location"]');
    return current?.textContent === expected && document.querySelector('[data-testid="details-view"]')?.getAttribute("aria-busy") === "false";
  }, name);
}

const exists = (path) =>
  access(path).then(
    () => true,
    () => false,
  );

async function waitUntil(check, timeoutMs = 10_000) {
  const deadline = Date.now() + timeoutMs;
  while (!(await check())) {
    if (Date.now() > deadline) throw new Error("the condition was not met in time");
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

async function setPreset(page, preset) {
  const settings = await invoke(page, "get_settings", {});
  settings.general.keyboardPreset = preset;
  await invoke(page, "update_settings", { settings });
}

describe("the window's keys", () => {
  test("move, select, open and go back in the windows preset", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withFolder(async (page) => {
      await row(page, "a.txt").click();
      await page.keyboard.press("ArrowDown");
      assert.deepEqual(await selectedNames(page), ["b.txt"]);
      await page.keyboard.press("Control+a");
      assert.deepEqual((await selectedNames(page)).sort(), ["a.txt", "b.txt", "inner"]);
      await page.keyboard.press("Escape");
      assert.deepEqual(await selectedNames(page), []);

      await row(page, "inner").click();
      await page.keyboard.press("Enter");
      await waitForFolder(page, "inner");
      await page.keyboard.press("Alt+ArrowLeft");
      await waitForFolder(page, HOME_CRUMB);
      await page.keyboard.press("Alt+ArrowRight");
      await waitForFolder(page, "inner");
      await page.locator('[data-testid="details-view"]').focus();
      await page.keyboard.press("Backspace");
      await waitForFolder(page, HOME_CRUMB);
      // Ctrl+Shift+. switches hidden items on by the physical period key, whatever Shift makes of it.
      const saved = page.waitForResponse(answerOf("update_settings"));
      await page.keyboard.press("Control+Shift+Period");
      await saved;
      assert.equal((await invoke(page, "get_settings", {})).views.showHidden, true);
    });
  });

  test("a focused dialog or menu keeps Backspace from the folder behind it", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withFolder(async (page) => {
      await row(page, "inner").click();
      await page.keyboard.press("Enter");
      await waitForFolder(page, "inner");
      await row(page, "x.txt").click();
      await page.keyboard.press("Control+Shift+F2");
      const dialog = page.getByRole("dialog", { name: "Batch rename" });
      await dialog.waitFor();
      // The dialog's frame holds the focus, not one of its fields.
      await dialog.evaluate((frame) => frame.focus());
      await page.keyboard.press("Backspace");
      await page.keyboard.press("Backspace");
      assert.equal(await shownFolder(page), "inner");
      await page.keyboard.press("Escape");
      await dialog.waitFor({ state: "detached" });

      await row(page, "x.txt").click({ button: "right" });
      const menu = page.getByRole("menu");
      await menu.waitFor();
      await page.keyboard.press("Backspace");
      assert.equal(await shownFolder(page), "inner");
      await page.keyboard.press("Escape");
      await menu.waitFor({ state: "detached" });
      await page.keyboard.press("Backspace");
      await waitForFolder(page, HOME_CRUMB);
    });
  });

  test("open with Ctrl+Down and go back with Ctrl+[ in the macos-style preset, and take an override", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withFolder(async (page, root) => {
      await setPreset(page, "macos-style");
      const settings = await invoke(page, "get_settings", {});
      settings.extras.keybindings = [{ action: "back", combo: "Ctrl+J" }];
      await invoke(page, "update_settings", { settings });
      await page.reload();
      await page.getByTestId("address-bar").waitFor();
      // A reload starts on Home; the address field takes the folder.
      await page.keyboard.press("Control+Shift+G");
      await page.getByLabel("Address path").fill(root);
      await page.keyboard.press("Enter");
      await row(page, "inner").click();
      await page.keyboard.press("Control+ArrowDown");
      await waitForFolder(page, "inner");
      await page.keyboard.press("Control+BracketLeft");
      await waitForFolder(page, HOME_CRUMB);
      await page.keyboard.press("Alt+ArrowRight");
      await waitForFolder(page, "inner");
      await page.locator('[data-testid="details-view"]').focus();
      await page.keyboard.press("Control+j");
      await waitForFolder(page, HOME_CRUMB);
      // Enter renames in this preset: it does not open the folder.
      await row(page, "inner").click();
      await page.keyboard.press("Enter");
      assert.equal(await shownFolder(page), HOME_CRUMB);
    });
  });

  test(
    "move a file into the freedesktop Trash with Delete and back with Ctrl+Z, and open Help with the reported global shortcut on F1",
    { timeout: TEST_TIMEOUT_MS },
    async () => {
      await withFolder(async (page, root) => {
        await row(page, "a.txt").click();
        await page.keyboard.press("Delete");
        await page.getByRole("dialog", { name: "Move to Trash?" }).getByRole("button", { name: "Move to Trash" }).click();
        const trashed = join(root, ".local/share/Trash/files/a.txt");
        await waitUntil(async () => (await exists(trashed)) && !(await exists(join(root, "a.txt"))));
        // Undo puts it back, through the operation history.
        await page.keyboard.press("Control+z");
        await waitUntil(async () => (await exists(join(root, "a.txt"))) && !(await exists(trashed)));

        const { globalShortcut } = await invoke(page, "get_app_info", {});
        await page.keyboard.press("F1");
        const help = page.getByRole("dialog", { name: "Help" });
        await help.waitFor();
        assert.ok(globalShortcut && (await help.locator('[data-tone="info"]').textContent()).includes(globalShortcut));
        await help.getByLabel("Search shortcuts…").fill("ctrl+[");
        assert.deepEqual(await help.locator("section").evaluateAll((sections) => sections.map((section) => section.getAttribute("aria-label"))), [
          "Navigation",
        ]);
        await page.screenshot({ path: await screenshotPath("help-shortcuts.png") });
        await page.keyboard.press("F1");
        await help.waitFor({ state: "detached" });
      });
    },
  );

  test("open the logs folder from the Help dialog's guide in the desktop's handler of folders", { timeout: TEST_TIMEOUT_MS }, async () => {
    const opener = await makeFolder();
    try {
      // A handler of folders that writes down what it was given, as the desktop's file manager would open it.
      const opened = join(opener.root, "opened.log");
      const recorder = join(opener.root, "record-open");
      await writeFile(recorder, `#!/bin/sh\necho "$1" >> '${opened}'\n`);
      await chmod(recorder, 0o755);
      await mkdir(join(opener.root, "data/applications"), { recursive: true });
      await mkdir(join(opener.root, "config"));
      await writeFile(
        join(opener.root, "data/applications/record-open.desktop"),
        `[Desktop Entry]\nType=Application\nName=Record open\nExec=${recorder} %f\nMimeType=inode/directory;\n`,
      );
      await writeFile(join(opener.root, "config/mimeapps.list"), "[Default Applications]\ninode/directory=record-open.desktop\n");
      await withFolder(
        async (page) => {
          const { paths } = await invoke(page, "get_app_info", {});
          await page.keyboard.press("F1");
          const help = page.getByRole("dialog", { name: "Help" });
          await help.getByRole("tab", { name: "Guide" }).click();
          await help.getByTestId("help-guide").waitFor();
          await help.getByRole("button", { name: "Open logs folder" }).click();
          await waitUntil(async () => (await exists(opened)) && (await readFile(opened, "utf8")).endsWith("\n"));
          assert.equal(await readFile(opened, "utf8"), `${paths.logDir}\n`);
          assert.equal(await page.locator('[data-tone="danger"]').count(), 0);
        },
        {},
        { XDG_DATA_HOME: join(opener.root, "data"), XDG_CONFIG_HOME: join(opener.root, "config") },
      );
    } finally {
      await opener.remove();
    }
  });
});

describe("the command palette", () => {
  test(
    "ranks, runs a command, keeps it first among the recent ones and goes to a typed path; the keybinding page refuses Ctrl++",
    { timeout: TEST_TIMEOUT_MS },
    async () => {
      await withFolder(async (page, root) => {
        await page.keyboard.press("Control+Shift+P");
        const palette = page.getByRole("dialog", { name: "Command palette" });
        await palette.waitFor();
        const input = palette.getByRole("combobox", { name: "Search commands" });
        await input.fill("new tab");
        const firstRow = palette.getByRole("option").first();
        assert.equal(await firstRow.getAttribute("data-command-id"), "tab.new");
        await input.fill("keybind");
        assert.equal(await firstRow.getAttribute("data-command-id"), "settings.keybindings");
        await page.screenshot({ path: await screenshotPath("command-palette.png") });
        await page.keyboard.press("Enter");
        const settings = page.getByRole("dialog", { name: "Settings" });
        await settings.waitFor();
        // The keybinding page refuses Ctrl++ and stores nothing; recording takes Ctrl+Shift+. by the physical key.
        let saves = 0;
        page.on("response", (response) => void (answerOf("update_settings")(response) && (saves += 1)));
        await settings.getByLabel("Shortcut for Toggle split view").fill("Ctrl++");
        await settings.getByText("That key combination is not valid.").waitFor();
        assert.equal(saves, 0);
        const saved = page.waitForResponse(answerOf("update_settings"));
        await settings.getByRole("button", { name: "Record" }).first().click();
        await page.keyboard.press("Control+Shift+Period");
        await saved;
        assert.deepEqual((await invoke(page, "get_settings", {})).extras.keybindings, [{ action: "commandPalette", combo: "Ctrl+Shift+." }]);
        await page.keyboard.press("Escape");
        await settings.waitFor({ state: "detached" });

        await page.keyboard.press("Control+k");
        await palette.waitFor();
        assert.equal(await firstRow.getAttribute("data-command-id"), "settings.keybindings");
        assert.match(await firstRow.textContent(), /Recent commands/);
        await input.fill(join(root, "inner"));
        const goTo = palette.locator('[data-command-id="goto:path"]');
        assert.equal(await goTo.locator("div > div").first().textContent(), `Go to ${join(root, "inner")}`);
        await goTo.click();
        await waitForFolder(page, "inner");
        assert.equal(await palette.count(), 0);
      });
    },
  );
});

describe("the context menus", () => {
  test("list the item and background entries with shortcuts, and copy path forms", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withFolder(
      async (page, root) => {
        await row(page, "a.txt").click();
        await row(page, "b.txt").click({ button: "right" });
        assert.deepEqual(await selectedNames(page), ["b.txt"]);
        const menu = page.getByTestId("folder-context-menu");
        await menu.waitFor();
        const entries = await menu.locator(':scope > [role="menuitem"], :scope > div > [role="menuitem"]').allTextContents();
        assert.deepEqual(entries, [
          "OpenEnter",
          "Quick LookSpace",
          "Open With",
          "Open in Terminal",
          "Open in Editor / IDE",
          "Share",
          "Create Shortcut",
          "CutCtrl+X",
          "CopyCtrl+C",
          "PasteCtrl+V",
          "Copy Name",
          "Copy PathCtrl+Shift+C",
          "Copy Path As",
          "Copy Folder Structure",
          "Pin to Favorites",
          "RenameF2",
          "DuplicateCtrl+D",
          "Batch rename…Ctrl+Shift+F2",
          "Copy to…",
          "Move to…",
          "Power tools…Ctrl+Alt+T",
          "Quick Actions",
          "Actions",
          "Properties / Get InfoAlt+Enter",
          "Tags",
          "Compress",
          "New Folder With Items",
          "New",
          "Move to TrashDelete",
          "Delete PermanentlyShift+Delete",
          // The desktop's own verbs close the menu.
          "Show more options",
        ]);
        await page.screenshot({ path: await screenshotPath("context-menu-dark.png") });
        await menu.getByRole("menuitem", { name: "Copy Path As" }).hover();
        await page.getByRole("menuitem", { name: "File URL" }).click();
        assert.equal(await page.evaluate(() => navigator.clipboard.readText()), `file://${encodeURI(join(root, "b.txt"))}`);

        await page.keyboard.press("Escape");
        assert.deepEqual(await selectedNames(page), []);
        await page.locator('[data-testid="details-view"]').click({ button: "right", position: { x: 300, y: 300 } });
        await menu.waitFor();
        const background = await menu.locator('[role="menuitem"]').allTextContents();
        assert.deepEqual(background, [
          "RefreshF5",
          "Open in Terminal",
          "Open in Editor / IDE",
          "New",
          "New Folder With Items",
          "Compress",
          "PasteCtrl+V",
          "Paste ShortcutCtrl+Shift+V",
          "Copy Folder Path",
          "Copy Folder Path As",
          "Copy Folder Structure",
          "Select AllCtrl+A",
          "Invert SelectionCtrl+Shift+I",
          "Select None",
          "Properties / Get InfoAlt+Enter",
          "Show more options",
        ]);
        // Disabled entries stay in the menu: nothing on the clipboard, nothing selected.
        for (const name of ["Paste Shortcut", "Select None"]) {
          assert.equal(await menu.getByRole("menuitem", { name }).getAttribute("aria-disabled"), "true");
        }
        await menu.getByRole("menuitem", { name: "Copy Folder Path", exact: true }).click();
        assert.equal(await page.evaluate(() => navigator.clipboard.readText()), root);
      },
      { permissions: ["clipboard-read", "clipboard-write"] },
      { GTK_THEME: "Adwaita:dark" },
    );
  });

  test(
    "Shift+F10 and the menu key open the selected item's menu below it, and the background's without a selection",
    { timeout: TEST_TIMEOUT_MS },
    async () => {
      await withFolder(
        async (page) => {
          const menu = page.getByTestId("folder-context-menu");
          const firstEntry = () => menu.locator('[role="menuitem"]').first().textContent();
          await row(page, "b.txt").click();
          for (const key of ["Shift+F10", "ContextMenu"]) {
            await page.keyboard.press(key);
            await menu.waitFor();
            assert.equal(await firstEntry(), "OpenEnter", `${key} opens the item menu`);
            const item = await row(page, "b.txt").boundingBox();
            // The popper's wrapper sits where the menu was opened; the menu itself scales in.
            const box = await menu.locator("xpath=..").boundingBox();
            assert.ok(Math.abs(box.x - (item.x + 24)) <= 3 && Math.abs(box.y - (item.y + item.height)) <= 3, `${key} places the menu below the item`);
            await page.keyboard.press("Escape");
            await menu.waitFor({ state: "detached" });
          }
          await page.keyboard.press("Escape");
          assert.deepEqual(await selectedNames(page), []);
          await page.keyboard.press("Shift+F10");
          await menu.waitFor();
          assert.equal(await firstEntry(), "RefreshF5");
        },
        { viewport: MENU_VIEWPORT },
      );
    },
  );
});
