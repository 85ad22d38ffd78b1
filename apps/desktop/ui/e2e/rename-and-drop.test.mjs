// Renaming, new items and dragging items in headless Chromium against the real back end, on real
// folders: a new folder opens for rename, Enter renames it on disk and Escape removes it again,
// refused names keep the input with their texts, an extension change asks first; a file dragged
// onto a folder moves, with Ctrl it copies and with Ctrl+Shift it becomes a link, a folder
// dropped onto itself is refused, a hovered folder springs open and closes again, and files
// from another program dropped through the host's feed arrive.

import assert from "node:assert/strict";
import { access, lstat, mkdtemp, readdir, readlink, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { launchChromium } from "./support/chromium.mjs";
import { makeFolder } from "./support/folders.mjs";
import { invoke, TEST_TIMEOUT_MS, withHostPage } from "./support/page.mjs";

const VIEWPORT = { width: 1280, height: 800 };

let browser;
before(async () => (browser = await launchChromium()));
after(async () => browser?.close());

async function withFolder(spec, body, settings = null, environment = {}) {
  const folder = await makeFolder(spec);
  try {
    await withHostPage(
      browser,
      environment,
      async (page, host) => {
        await page.goto(host.pageUrl);
        await page.getByTestId("details-view").waitFor();
        await page.waitForFunction(() => document.querySelector('[data-testid="details-view"]')?.getAttribute("aria-busy") === "false");
        if (settings) await changeSettings(page, settings, folder.root);
        await body(page, folder.root);
      },
      { viewport: VIEWPORT },
      [folder.root],
    );
  } finally {
    await folder.remove();
  }
}

/**
 * Writes settings through the back end and reloads the page so that it reads them; the reload
 * starts at Home, so the folder is opened again through the address bar.
 */
async function changeSettings(page, patch, folder) {
  const current = await invoke(page, "get_settings", {});
  for (const [section, values] of Object.entries(patch)) Object.assign(current[section], values);
  await invoke(page, "update_settings", { settings: current });
  await page.reload();
  await page.getByTestId("address-bar").waitFor();
  await page.keyboard.press("Control+l");
  const field = page.getByRole("textbox", { name: "Address path" });
  await field.fill(folder);
  await field.press("Enter");
  await page.waitForFunction(() => document.querySelector('[data-testid="details-view"]')?.getAttribute("aria-busy") === "false");
}

const row = (page, path) => page.locator(`[data-testid="details-view"] [data-entry-id="${path}"]`);
const renameInput = (page) => page.getByRole("textbox", { name: "Rename item" });
const exists = (path) =>
  access(path).then(
    () => true,
    () => false,
  );

async function eventually(check, what) {
  const deadline = Date.now() + 10_000;
  while (Date.now() < deadline) {
    if (await check()) return;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  assert.fail(`${what} did not happen`);
}

async function newFolder(page) {
  await page.getByTestId("toolbar-left").getByRole("button", { name: "New" }).click();
  await page.getByRole("menuitem", { name: /^Folder/ }).click();
  await renameInput(page).waitFor();
}

/** Presses on the item, moves past the start distance and on to the target, holding `modifiers`. */
async function dragTo(page, source, target, modifiers = []) {
  const from = await source.boundingBox();
  await page.mouse.move(from.x + 20, from.y + from.height / 2);
  await page.mouse.down();
  for (const key of modifiers) await page.keyboard.down(key);
  await page.mouse.move(from.x + 40, from.y + from.height / 2 + 10, { steps: 3 });
  // Measured while the drag runs, until the target stays put: a list scrolls while the pointer is
  // near its edge.
  let to = null;
  for (let tries = 0; tries < 5; tries += 1) {
    const box = await target.boundingBox();
    if (to && box.x === to.x && box.y === to.y) break;
    to = box;
    await page.mouse.move(to.x + 30, to.y + to.height / 2, { steps: 5 });
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

async function release(page, modifiers = []) {
  await page.mouse.up();
  for (const key of modifiers) await page.keyboard.up(key);
}

const chipText = (page) => page.getByTestId("drag-chip-effect").textContent();

describe("new items and renaming", () => {
  test("a new folder is named in place; Escape on a new folder removes it", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withFolder({ names: ["notes.txt"], folders: { "New folder": [] } }, async (page, root) => {
      await newFolder(page);
      // Beside "New folder", the new one is numbered, and the whole name is selected.
      assert.ok(await exists(join(root, "New folder (2)")));
      assert.equal(await renameInput(page).inputValue(), "New folder (2)");
      assert.deepEqual(await renameInput(page).evaluate((input) => [input.selectionStart, input.selectionEnd]), [0, 14]);
      await page.keyboard.type("Projects");
      await page.keyboard.press("Enter");
      await renameInput(page).waitFor({ state: "detached" });
      await eventually(() => exists(join(root, "Projects")), "the rename on disk");
      assert.equal(await exists(join(root, "New folder (2)")), false);
      await row(page, join(root, "Projects")).waitFor();

      await newFolder(page);
      assert.ok(await exists(join(root, "New folder (2)")));
      await page.keyboard.press("Escape");
      await renameInput(page).waitFor({ state: "detached" });
      await eventually(async () => !(await exists(join(root, "New folder (2)"))), "the removal of the cancelled folder");
      assert.deepEqual((await readdir(root)).sort(), ["New folder", "Projects", "notes.txt"]);
    });
  });

  test("refused names keep the input with their texts, and an extension change asks first", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withFolder({ names: ["notes.txt", ".hidden"] }, async (page, root) => {
      await page.getByTestId("toolbar-left").getByRole("button", { name: "New" }).click();
      await page.getByRole("menuitem", { name: "Text Document" }).click();
      const input = renameInput(page);
      await input.waitFor();
      // A text document's stem is selected, not its extension.
      assert.deepEqual(await input.evaluate((field) => [field.selectionStart, field.selectionEnd]), [0, "New Text Document".length]);

      for (const [typed, text] of [
        ["a/b.txt", "The name contains characters that are not allowed."],
        ["notes.txt", "An item with that name already exists here."],
        // Hidden items take their names too.
        [".hidden", "An item with that name already exists here."],
        ["", "A name is required."],
      ]) {
        await input.fill(typed);
        await page.keyboard.press("Enter");
        await page.getByRole("alert").filter({ hasText: text }).waitFor();
        assert.equal(await input.inputValue(), typed);
      }

      await input.fill("plan.md");
      await page.keyboard.press("Enter");
      const question = page.getByRole("dialog", { name: "Change the file extension?" });
      await question.waitFor();
      await question.getByRole("button", { name: "Keep Editing" }).click();
      await question.waitFor({ state: "detached" });
      assert.equal(await input.inputValue(), "plan.md");
      await page.keyboard.press("Enter");
      await question.getByRole("button", { name: "Change Extension" }).click();
      await eventually(() => exists(join(root, "plan.md")), "the rename to plan.md");
      assert.equal(await exists(join(root, "New Text Document.txt")), false);
    });
  });
});

describe("dragging items", () => {
  test("onto a folder: moves, with Ctrl copies, with Ctrl+Shift links, each named on the chip", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withFolder({ names: ["a.txt", "b.txt", "c.txt"], folders: { target: [] } }, async (page, root) => {
      const target = row(page, join(root, "target"));
      // A link takes the name "<stem> - Shortcut<extension>".
      const link = join(root, "target", "c - Shortcut.txt");
      for (const [name, modifiers, text, arrived, what] of [
        ["a.txt", [], "Move to target", join(root, "target", "a.txt"), "the move"],
        ["b.txt", ["Control"], "Copy to target", join(root, "target", "b.txt"), "the copy"],
        ["c.txt", ["Control", "Shift"], "Create shortcut in target", link, "the link"],
      ]) {
        await dragTo(page, row(page, join(root, name)), target, modifiers);
        await page.waitForFunction(() => document.body.dataset.dragActive === "true");
        await eventually(async () => (await chipText(page)) === text, `the chip text ${text}`);
        assert.equal(await target.getAttribute("data-drop-active"), "true");
        await release(page, modifiers);
        await page.waitForFunction(() => !document.body.hasAttribute("data-drag-active"));
        await eventually(() => exists(arrived), what);
        // The next drag aims at rows the listing's refresh after a move has put in place.
        if (!modifiers.length) await row(page, join(root, name)).waitFor({ state: "detached" });
      }
      assert.equal(await exists(join(root, "a.txt")), false);
      assert.ok(await exists(join(root, "b.txt")));
      assert.ok((await lstat(link)).isSymbolicLink());
      assert.equal(await readlink(link), join(root, "c.txt"));
    });
  });

  test("with the right button: the drop asks which of copy, move or link", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withFolder({ names: ["a.txt"], folders: { target: [] } }, async (page, root) => {
      const from = await row(page, join(root, "a.txt")).boundingBox();
      const to = await row(page, join(root, "target")).boundingBox();
      await page.mouse.move(from.x + 20, from.y + from.height / 2);
      await page.mouse.down({ button: "right" });
      await page.mouse.move(from.x + 40, from.y + from.height / 2 + 10, { steps: 3 });
      await page.mouse.move(to.x + 30, to.y + to.height / 2, { steps: 5 });
      await page.mouse.up({ button: "right" });
      const menu = page.getByRole("menu");
      assert.deepEqual(await menu.getByRole("menuitem").allTextContents(), ["Copy to target", "Move to target", "Create shortcut in target", "Cancel"]);
      await menu.getByRole("menuitem", { name: "Copy to target" }).click();
      await eventually(() => exists(join(root, "target", "a.txt")), "the copy");
      assert.ok(await exists(join(root, "a.txt")));
    });
  });

  test("onto a breadcrumb: moves up into that folder", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withFolder({ folders: { inner: ["a.txt"] } }, async (page, root) => {
      // At the default width the bar folds the temporary folder's long name into "…"; a wider
      // window shows it to drop onto.
      await page.setViewportSize({ width: 1600, height: 800 });
      await row(page, join(root, "inner")).dblclick();
      const file = row(page, join(root, "inner", "a.txt"));
      await file.waitFor();
      const crumb = page.locator(`[data-testid="address-bar"] [data-drop-kind="breadcrumb"][data-drop-path="${root}"]`);
      await dragTo(page, file, crumb);
      await eventually(async () => (await chipText(page)) === `Move to ${root.split("/").pop()}`, "the breadcrumb as target");
      await release(page);
      await eventually(() => exists(join(root, "a.txt")), "the move up");
    });
  });

  test("a folder onto a tab opens it in a new tab; a file there is refused", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withFolder({ names: ["a.txt"], folders: { docs: [] } }, async (page, root) => {
      const tabs = page.locator('[data-drop-kind="tab"][data-tab-id]:not([data-tab-id="new"])');
      const before = await tabs.count();
      const tab = tabs.first();
      await dragTo(page, row(page, join(root, "a.txt")), tab);
      await eventually(async () => (await chipText(page)) === "Cannot drop here", "the refusal of a file");
      await release(page);
      await page.getByRole("region", { name: "Notifications" }).getByText("Drop a folder onto a tab to open it in a new tab").waitFor();

      await dragTo(page, row(page, join(root, "docs")), tab);
      await release(page);
      await page.getByTestId("empty-folder").waitFor();
      assert.equal(await tabs.count(), before + 1);
    });
  });

  test("a folder onto itself is refused with its reason", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withFolder({ folders: { box: ["inside.txt"] } }, async (page, root) => {
      const box = row(page, join(root, "box"));
      await dragTo(page, box, box);
      await eventually(async () => (await chipText(page)) === "Cannot drop here", "the refusal on the chip");
      assert.equal(await box.getAttribute("data-drop-invalid"), "true");
      await release(page);
      await page.getByRole("region", { name: "Notifications" }).getByText("A folder cannot be moved into itself").waitFor();
      assert.deepEqual(await readdir(join(root, "box")), ["inside.txt"]);
    });
  });

  test("a hovered folder springs open, and the tab returns when the drag ends", { timeout: TEST_TIMEOUT_MS }, async () => {
    const settings = { general: { springLoadedFolders: true, springLoadDelayMs: 300 } };
    await withFolder(
      { names: ["a.txt"], folders: { outer: [] } },
      async (page, root) => {
        await dragTo(page, row(page, join(root, "a.txt")), row(page, join(root, "outer")));
        // Inside the sprung folder the drop goes to its background.
        await page.getByTestId("empty-folder").waitFor();
        await page.getByText("1 opened").waitFor();
        const background = await page.getByTestId("empty-folder").boundingBox();
        await page.mouse.move(background.x + 40, background.y + 40, { steps: 3 });
        await eventually(async () => (await chipText(page)) === "Move to outer", "the sprung folder as target");
        await release(page);
        await row(page, join(root, "outer")).waitFor();
        await eventually(() => exists(join(root, "outer", "a.txt")), "the move into the sprung folder");
        // Back where the drag began, without a new history entry.
        await page.getByRole("button", { name: "Forward" }).waitFor();
        assert.equal(await page.getByRole("button", { name: "Forward" }).isEnabled(), true);
      },
      settings,
    );
  });

  test("Escape cancels a drag: the sprung folder closes, and moving on with the button held drops nothing", { timeout: TEST_TIMEOUT_MS }, async () => {
    const settings = { general: { springLoadedFolders: true, springLoadDelayMs: 300 } };
    await withFolder(
      { names: ["a.txt"], folders: { outer: [], other: [] } },
      async (page, root) => {
        await dragTo(page, row(page, join(root, "a.txt")), row(page, join(root, "outer")));
        await page.getByTestId("empty-folder").waitFor();
        await page.keyboard.press("Escape");
        await page.waitForFunction(() => !document.body.hasAttribute("data-drag-active"));
        await row(page, join(root, "other")).waitFor();
        const other = await row(page, join(root, "other")).boundingBox();
        await page.mouse.move(other.x + 30, other.y + other.height / 2, { steps: 5 });
        assert.equal(await page.evaluate(() => document.body.hasAttribute("data-drag-active")), false, "the drag does not start again");
        await release(page);
        await new Promise((resolve) => setTimeout(resolve, 500));
        assert.ok(await exists(join(root, "a.txt")));
        assert.deepEqual(await readdir(join(root, "other")), []);
        assert.deepEqual(await readdir(join(root, "outer")), []);
      },
      settings,
    );
  });

  test("onto the sidebar's Trash: asks first, then the item is in the freedesktop Trash", { timeout: TEST_TIMEOUT_MS }, async () => {
    const data = await mkdtemp(join(tmpdir(), "tervane-data-"));
    try {
      await withFolder(
        { names: ["old.log"] },
        async (page, root) => {
          const trash = page.locator('[data-region="sidebar"] [data-drop-kind="trash"]');
          // The sidebar holds more sections than the window's height: bring the Trash into view first.
          await trash.scrollIntoViewIfNeeded();

          await dragTo(page, row(page, join(root, "old.log")), trash);
          await eventually(async () => (await chipText(page)) === "Move to Trash", "the Trash as target");
          await release(page);
          const question = page.getByRole("dialog", { name: "Move to Trash?" });
          await question.getByText("1 item will be moved to Trash.").waitFor();
          assert.ok(await exists(join(root, "old.log")));
          await question.getByRole("button", { name: "Move to Trash" }).click();
          await eventually(() => exists(join(data, "Trash", "files", "old.log")), "the item in the Trash");
          assert.ok(await exists(join(data, "Trash", "info", "old.log.trashinfo")));
          assert.equal(await exists(join(root, "old.log")), false);
        },
        null,
        { XDG_DATA_HOME: data },
      );
    } finally {
      await rm(data, { recursive: true, force: true });
    }
  });

  test("at the window's edge the items go to the system drag, whose failure the test host shows", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withFolder({ names: ["a.txt"] }, async (page, root) => {
      const source = row(page, join(root, "a.txt"));
      const from = await source.boundingBox();
      const asked = page.waitForRequest((request) => request.postData()?.includes('"start_drag_out"'));
      await page.mouse.move(from.x + 20, from.y + from.height / 2);
      await page.mouse.down();
      await page.mouse.move(from.x + 40, from.y + from.height / 2, { steps: 3 });
      // Straight to the edge: a place passed on the way that lies on another volume would make the
      // last effect a copy, and move would not be allowed.
      await page.mouse.move(0, from.y + from.height / 2);
      const request = JSON.parse((await asked).postData());
      assert.deepEqual(request.args, { paths: [join(root, "a.txt")], allowMove: true });
      await page.waitForFunction(() => !document.body.hasAttribute("data-drag-active"));
      await page.getByRole("region", { name: "Notifications" }).getByText("Could not start dragging out of the app").waitFor();
      await page.mouse.up();
      assert.ok(await exists(join(root, "a.txt")));
    });
  });

  test("files from another program arrive through the host's drop feed", { timeout: TEST_TIMEOUT_MS }, async () => {
    const outside = await makeFolder({ names: ["report.pdf"] });
    try {
      await withFolder({ folders: { inbox: [] } }, async (page, root) => {
        const box = await row(page, join(root, "inbox")).boundingBox();
        const feed = (type) =>
          page.evaluate(
            ([kind, paths, x, y]) => {
              const ratio = window.devicePixelRatio;
              window.dispatchEvent(new CustomEvent("tervane-file-drop", { detail: { type: kind, paths, x: x * ratio, y: y * ratio } }));
            },
            [type, [join(outside.root, "report.pdf")], box.x + 30, box.y + box.height / 2],
          );
        await feed("enter");
        await feed("over");
        await eventually(async () => (await chipText(page))?.endsWith("to inbox"), "the feed's drag over the folder");
        await feed("drop");
        await eventually(() => exists(join(root, "inbox", "report.pdf")), "the dropped file");
      });
    } finally {
      await outside.remove();
    }
  });
});
