// The item actions of the menus in headless Chromium against the real back end: a folder coloured
// through Folder color & icon, a copy through Copy to… undone again, Open file location on a
// symbolic link, a template from the background menu's New, Get Info's programs, and Quick
// Look's Share. The new dialogs are photographed in both themes.

import assert from "node:assert/strict";
import { chmod, mkdir, mkdtemp, readFile, rm, symlink, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { launchChromium } from "./support/chromium.mjs";
import { answerOf, exists, invoke, photographBothThemes, settled, TEST_TIMEOUT_MS, waitFor, withHostPage } from "./support/page.mjs";

const VIEWPORT = { width: 1280, height: 860 };

let browser;
before(async () => (browser = await launchChromium()));
after(async () => browser?.close());

/**
 * A home folder with a file, two folders and a link to the file; a templates folder the desktop
 * names; and a stand-in file manager, the desktop's handler of folders, that records what it is
 * asked to show.
 */
async function makeHome() {
  const root = await mkdtemp(join(tmpdir(), "tervane-items-"));
  const home = join(root, "home");
  const [config, data, templates] = [join(root, "config"), join(root, "data"), join(root, "templates")];
  for (const folder of [join(home, "photos"), join(home, "dest"), config, join(data, "applications"), templates]) await mkdir(folder, { recursive: true });
  await writeFile(join(home, "notes.txt"), "the notes\n");
  await symlink(join(home, "notes.txt"), join(home, "link"));
  await writeFile(join(templates, "Report.md"), "# Report\n");
  await writeFile(join(config, "user-dirs.dirs"), `XDG_TEMPLATES_DIR="${templates}"\n`);
  const shown = join(root, "shown.log");
  const recorder = join(root, "record-folder");
  await writeFile(recorder, `#!/bin/sh\necho "$@" >> '${shown}'\n`);
  await chmod(recorder, 0o755);
  await writeFile(
    join(data, "applications/record-folder.desktop"),
    `[Desktop Entry]\nType=Application\nName=Record folder\nExec=${recorder} %u\nMimeType=inode/directory;\n`,
  );
  await writeFile(join(config, "mimeapps.list"), "[Default Applications]\ninode/directory=record-folder.desktop\n");
  return {
    home,
    shown,
    environment: { HOME: home, XDG_CONFIG_HOME: config, XDG_DATA_HOME: data },
    remove: () => rm(root, { recursive: true, force: true }),
  };
}

const view = (page) => page.getByTestId("details-view");
const row = (page, name) => view(page).locator(`[data-entry-id$="/${name}"]`);
const menu = (page) => page.getByTestId("folder-context-menu");

async function itemMenu(page, name) {
  await row(page, name).click({ button: "right" });
  await menu(page).waitFor();
  return menu(page);
}

describe("the item actions of the menus", () => {
  test(
    "colours a folder, copies to a folder and undoes it, opens a link's location, makes an item from a template",
    { timeout: TEST_TIMEOUT_MS * 2 },
    async () => {
      const fixture = await makeHome();
      const { home } = fixture;
      try {
        await withHostPage(
          browser,
          fixture.environment,
          async (page, host) => {
            await page.goto(host.pageUrl);
            await row(page, "photos").waitFor();

            // Folder color & icon: the dialog writes the colour and the view draws the folder in it.
            await (await itemMenu(page, "photos")).getByRole("menuitem", { name: "Folder color & icon" }).click();
            const appearance = page.getByRole("dialog", { name: "Folder color & icon" });
            await appearance.getByRole("radio", { name: "Color #0090ff" }).click();
            await appearance.getByRole("textbox", { name: "Label" }).fill("Holiday");
            await appearance.getByRole("radio", { name: "Icon ★" }).click();
            await settled(page);
            await photographBothThemes(page, "folder-appearance-dialog");
            await appearance.getByRole("button", { name: "Save" }).click();
            await appearance.waitFor({ state: "detached" });
            const glyph = row(page, "photos").locator('[data-category="folder"] svg');
            await waitFor(
              async () => (await glyph.evaluate((element) => getComputedStyle(element).color).catch(() => "")) === "rgb(0, 144, 255)",
              "the folder drawn blue",
            );
            await row(page, "photos").getByText("Holiday").waitFor();
            const [info] = await invoke(page, "get_file_info", { paths: [join(home, "photos")] });
            assert.deepEqual(info.folderCustomization, { color: "#0090ff", label: "Holiday", icon: "★" });

            // Copy to…: the chooser's tree picks the folder; the copy is an operation that Ctrl+Z undoes.
            await (await itemMenu(page, "notes.txt")).getByRole("menuitem", { name: "Copy to…" }).click();
            const chooser = page.getByRole("dialog", { name: "Copy to…" });
            await chooser.getByRole("button", { name: "Show folders in Home" }).click();
            await chooser.getByRole("button", { name: "dest", exact: true }).click();
            assert.equal(await chooser.getByRole("textbox", { name: "Folder" }).inputValue(), join(home, "dest"));
            await settled(page);
            await photographBothThemes(page, "copy-to-dialog");
            await chooser.getByRole("button", { name: "Copy", exact: true }).click();
            await chooser.waitFor({ state: "detached" });
            const copied = join(home, "dest", "notes.txt");
            await waitFor(() => exists(copied), "the copy in dest");
            assert.equal(await readFile(copied, "utf8"), "the notes\n");
            await row(page, "notes.txt").click();
            await page.keyboard.press("Control+z");
            await waitFor(async () => !(await exists(copied)), "the undo to remove the copy");
            assert.equal(await exists(join(home, "notes.txt")), true);

            // Open file location: the desktop's file manager is asked to show the link's folder.
            const openedLocation = page.waitForResponse(answerOf("open_shortcut_location"));
            await (await itemMenu(page, "link")).getByRole("menuitem", { name: "Open file location" }).click();
            assert.equal((await openedLocation).ok(), true);
            await waitFor(() => exists(fixture.shown), "the file manager started");
            // The desktop hands a local folder to its handler as a path.
            assert.equal((await readFile(fixture.shown, "utf8")).trim(), home);
            // A plain file offers no such entry.
            assert.equal(await (await itemMenu(page, "notes.txt")).getByRole("menuitem", { name: "Open file location" }).count(), 0);
            await page.keyboard.press("Escape");

            // New > a template from the background menu: the item is made from the template and named in place.
            await view(page).click({ button: "right", position: { x: 400, y: 500 } });
            await menu(page).getByRole("menuitem", { name: "New", exact: true }).hover();
            const newMenu = page.getByRole("menu").filter({ has: page.getByRole("menuitem", { name: "Shortcut / Alias" }) });
            await newMenu.getByRole("menuitem", { name: "Report.md" }).waitFor();
            assert.deepEqual(await newMenu.getByRole("menuitem").allTextContents(), ["Folder", "Text Document", "Report.md", "Shortcut / Alias"]);
            await newMenu.getByRole("menuitem", { name: "Report.md" }).click();
            await waitFor(() => exists(join(home, "Report.md")), "the item made from the template");
            await page.keyboard.press("Enter");
            assert.equal(await readFile(join(home, "Report.md"), "utf8"), "# Report\n");
          },
          { viewport: VIEWPORT },
          [home],
        );
      } finally {
        await fixture.remove();
      }
    },
  );

  test("lists a file's programs in Get Info and shares the item from Quick Look", { timeout: TEST_TIMEOUT_MS }, async () => {
    const fixture = await makeHome();
    const { home } = fixture;
    try {
      await withHostPage(
        browser,
        fixture.environment,
        async (page, host) => {
          await page.goto(host.pageUrl);
          await row(page, "notes.txt").click();
          await page.keyboard.press("Alt+Enter");
          const info = page.getByRole("dialog", { name: "notes.txt Info" });
          const programs = info.getByTestId("get-info-open-with");
          const listed = await invoke(page, "open_with_apps", { path: join(home, "notes.txt") });
          const expected = listed.filter((app) => app.id !== "openas").map((app) => app.name);
          assert.equal(expected[0], "Default app");
          await programs.getByRole("button", { name: expected.at(-1) }).waitFor();
          assert.deepEqual(await programs.getByRole("button").allTextContents(), expected);
          await info.getByRole("button", { name: "Choose Another App…" }).scrollIntoViewIfNeeded();
          await settled(page);
          await photographBothThemes(page, "get-info-open-with");
          await page.keyboard.press("Escape");
          await info.waitFor({ state: "detached" });

          // A folder's panel says Open With is for one file.
          await row(page, "photos").click();
          await page.keyboard.press("Alt+Enter");
          await page.getByRole("dialog", { name: "photos Info" }).getByText("Open With applies to a single file.").waitFor();
          await page.keyboard.press("Escape");

          await row(page, "notes.txt").click();
          await page.keyboard.press("Space");
          const look = page.getByRole("dialog", { name: "Quick Look" });
          const panel = look.getByRole("complementary", { name: "Quick Look details and actions" });
          await panel.getByRole("button", { name: "Share" }).waitFor();
          const buttons = await panel.locator(":scope > div").nth(1).getByRole("button").allTextContents();
          assert.deepEqual(buttons, ["Open", "Open With", "Share", "Nearby Transfer"]);
          await settled(page);
          await photographBothThemes(page, "quick-look-share");
          const shared = page.waitForResponse(answerOf("share_items"));
          await panel.getByRole("button", { name: "Share" }).click();
          const request = (await shared).request();
          assert.deepEqual(JSON.parse(request.postData()).args, { paths: [join(home, "notes.txt")] });
        },
        { viewport: VIEWPORT },
        [home],
      );
    } finally {
      await fixture.remove();
    }
  });
});
