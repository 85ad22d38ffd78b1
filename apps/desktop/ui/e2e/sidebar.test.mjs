// The sidebar's Locations against the real back end: the folder tree switched on from the View
// menu, opened down to the active folder and listing a folder's children once; the drive list
// of a stand-in udisks2 whose stick offers Eject; More actions opening the palette and the batch
// rename dialog; and a drag to the Trash below the fold of an 800-pixel window. Both themes are
// photographed.

import assert from "node:assert/strict";
import { mkdir, mkdtemp, readdir, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { launchChromium } from "./support/chromium.mjs";
import { commandOf, photographBothThemes, TEST_TIMEOUT_MS, waitFor, withHostPage } from "./support/page.mjs";
import { makeTrashHome } from "./support/trash.mjs";
import { makeUdisksHome } from "./support/udisks.mjs";

const VIEWPORT = { width: 1280, height: 860 };

let browser;
let fixture;
let udisks;
let root;
before(async () => {
  browser = await launchChromium();
  fixture = await makeUdisksHome("tervane-sidebar-", ["home/Documents", "home/project/src/lib", "home/project/docs"], {
    "home/project/readme.md": "# readme\n",
  });
  ({ udisks, root } = fixture);
});
after(async () => {
  await fixture?.remove();
  await browser?.close();
});

const environment = () => fixture.environment();

/** A host whose settings start with the tree off, opened at `folder` under the home folder. */
async function withSidebar(folder, body) {
  const home = await mkdtemp(join(tmpdir(), "tervane-sidebar-home-"));
  await mkdir(join(home, "config"), { recursive: true });
  await writeFile(
    join(home, "config/settings.json"),
    JSON.stringify({ schemaVersion: 1, general: { onboardingCompleted: true }, sidebar: { navigationTree: false } }),
  );
  try {
    await withHostPage(browser, environment(), body, { viewport: VIEWPORT }, [join(root, "home", folder)], { home });
  } finally {
    await rm(home, { recursive: true, force: true });
  }
}

describe("the sidebar's Locations", { timeout: TEST_TIMEOUT_MS * 2 }, () => {
  test("switching the tree on shows it open down to the active folder, and a folder's children are listed once", async () => {
    await withSidebar("project/src/lib", async (page, host) => {
      const asked = [];
      page.on("request", (request) => {
        if (commandOf(request) === "list_child_folders") asked.push(JSON.parse(request.postData()).args.path);
      });
      await page.goto(host.pageUrl);
      const sidebar = page.getByTestId("sidebar");
      await sidebar.getByTestId("sidebar-drive").first().waitFor();
      assert.equal(await sidebar.getByRole("tree").count(), 0);

      await page.getByRole("button", { name: "View", exact: true }).click();
      await page.getByRole("menuitemcheckbox", { name: "Show folder tree in Locations" }).click();
      const tree = sidebar.getByRole("tree", { name: "Folder tree" });
      await tree.waitFor();
      // Exact names: the tree lists the temporary folder's other entries too, whose names may hold these.
      // The selection may follow the row's first drawing by a render.
      const lib = tree.getByRole("treeitem", { name: "lib", exact: true });
      await waitFor(async () => (await lib.getAttribute("aria-selected")) === "true", "the active folder's row to be selected");
      const project = tree.getByRole("treeitem", { name: "project", exact: true });
      assert.equal(await project.getAttribute("aria-expanded"), "true");
      await tree.getByRole("treeitem", { name: "docs", exact: true }).first().waitFor();
      await photographBothThemes(page, "sidebar-folder-tree");

      const projectPath = join(root, "home/project");
      const projectAsks = () => asked.filter((path) => path === projectPath).length;
      await waitFor(async () => projectAsks() >= 1, "the project folder's children to be asked for");
      const before = projectAsks();
      await project.getByRole("button", { name: "Collapse project" }).click();
      await waitFor(async () => (await tree.getByRole("treeitem", { name: "src", exact: true }).count()) === 0, "the project folder to close");
      await project.getByRole("button", { name: "Expand project" }).click();
      await tree.getByRole("treeitem", { name: "src", exact: true }).first().waitFor();
      assert.equal(projectAsks(), before);

      await tree.getByRole("treeitem", { name: "docs", exact: true }).first().getByRole("button", { name: "Expand docs" }).click();
      await tree.getByText("No subfolders").first().waitFor();
      await tree.getByRole("treeitem", { name: "docs", exact: true }).first().click();
      await page.waitForFunction(() => document.querySelector('[data-testid="address-bar"] [aria-current="location"]')?.textContent === "docs");
    });
  });

  test("lists the drives of the providers store, and the removable stick's row offers Eject", async () => {
    await withSidebar("project", async (page, host) => {
      await page.goto(host.pageUrl);
      const stick = page.getByTestId("sidebar").getByTestId("sidebar-drive").filter({ hasText: "STICK" });
      await stick.waitFor();
      await photographBothThemes(page, "sidebar-drives");
      await stick.click({ button: "right" });
      const menu = page.getByTestId("drive-menu");
      await menu.waitFor();
      const entries = (await menu.getByRole("menuitem").allInnerTexts()).map((text) => text.trim());
      for (const entry of ["Open", "Open in New Tab", "Open in Terminal", "Open in Editor / IDE", "Properties / Get Info", "Mount", "Eject", "Refresh"])
        assert.ok(entries.includes(entry), `${entry} in ${entries.join(", ")}`);
      assert.equal(await menu.getByRole("menuitem", { name: "Open", exact: true }).getAttribute("aria-disabled"), "true");
      await menu.getByRole("menuitem", { name: "Eject" }).click();
      await waitFor(async () => udisks.actions.includes("/drives/Stick PowerOff"), "the stick to be powered off");
      await waitFor(async () => (await stick.count()) === 0, "the stick's row to go");
    });
  });

  test("More actions opens the command palette and the batch rename dialog", async () => {
    await withSidebar("project", async (page, host) => {
      await page.goto(host.pageUrl);
      const more = page.getByRole("button", { name: "More actions" });
      await page.locator('[data-entry-id$="readme.md"]').click();
      await more.click();
      await page.getByRole("menuitem", { name: /^Command palette/ }).click();
      const palette = page.getByRole("dialog", { name: "Command palette" });
      await palette.waitFor();
      await page.keyboard.press("Escape");
      await palette.waitFor({ state: "detached" });
      await more.click();
      await page.getByRole("menuitem", { name: /^Batch rename…/ }).click();
      await page.getByTestId("batch-rename-dialog").waitFor();
    });
  });
});

describe("dragging to the sidebar's Trash at the default window size", { timeout: TEST_TIMEOUT_MS * 2 }, () => {
  test("edge scroll brings the Trash into view, the rows hold still, and the drop trashes the file", async () => {
    const trash = await makeTrashHome();
    const home = join(trash.root, "home");
    const work = join(home, "work");
    // Thirty folders beside the open one make the tree, and the sidebar, taller than the window.
    for (let index = 0; index < 30; index += 1) await mkdir(join(home, `folder-${String(index).padStart(2, "0")}`), { recursive: true });
    await mkdir(work, { recursive: true });
    await writeFile(join(work, "draft.txt"), "draft");
    try {
      await withHostPage(
        browser,
        { ...trash.environment, HOME: home },
        async (page, host) => {
          await page.goto(host.pageUrl);
          const file = page.locator('[data-entry-id$="/draft.txt"]');
          await file.waitFor();
          const sidebar = page.getByTestId("sidebar");
          const scroller = sidebar.locator("[data-sidebar-scroll]");
          const bin = sidebar.locator('[data-drop-kind="trash"]');
          const area = await scroller.boundingBox();
          const binTop = async () => (await bin.boundingBox())?.y ?? Infinity;
          assert.ok((await binTop()) > area.y + area.height, "the Trash starts below the fold");

          const from = await file.boundingBox();
          await page.mouse.move(from.x + 20, from.y + from.height / 2);
          await page.mouse.down();
          await page.mouse.move(from.x + 40, from.y + from.height / 2 + 10, { steps: 3 });
          // Past the spring delay over the open folder's neighbour, which opens it in the tab.
          const neighbour = await sidebar.locator(`[data-tree-path="${join(home, "folder-29")}"]`).boundingBox();
          assert.ok(neighbour.y > area.y && neighbour.y + neighbour.height < area.y + area.height, "the tree shows the open folder's neighbour");
          await page.mouse.move(neighbour.x + 80, neighbour.y + neighbour.height / 2, { steps: 4 });
          await page.waitForTimeout(900);
          // Resting at the sidebar's lower edge scrolls it until the Trash shows.
          await page.mouse.move(area.x + 80, area.y + area.height - 10, { steps: 4 });
          await waitFor(async () => (await binTop()) + 28 <= area.y + area.height, "the Trash to scroll into view", 15_000);
          const atEnd = () => scroller.evaluate((element) => element.scrollTop + element.clientHeight >= element.scrollHeight - 1);
          await waitFor(atEnd, "the sidebar to scroll to its end");
          const shown = await binTop();
          await page.waitForTimeout(500);
          assert.equal(await binTop(), shown, "the rows hold still at the end");

          const target = await bin.boundingBox();
          await page.mouse.move(target.x + 60, target.y + target.height / 2, { steps: 3 });
          await page.waitForTimeout(300);
          assert.equal(await binTop(), shown, "the rows hold still under the pointer");
          assert.equal(await bin.getAttribute("data-drop-active"), "true");
          assert.equal(await page.getByText("Could not start dragging out of the app").count(), 0, "the drag stayed in the window");
          await photographBothThemes(page, "sidebar-drag-to-trash");
          await page.mouse.up();
          const question = page.getByRole("dialog", { name: "Move to Trash?" });
          await question.getByRole("button", { name: "Move to Trash" }).click();
          await waitFor(async () => (await readdir(join(trash.trash, "files"))).includes("draft.txt"), "the file to reach the Trash");
        },
        { viewport: { width: 1280, height: 800 } },
        [work],
      );
    } finally {
      await trash.remove();
    }
  });
});
