// Tags in headless Chromium against the real back end: the sidebar lists the tags with their
// counts, the item menu's Tags submenu gives a file a tag and shows it checked, its Edit Tags…
// opens the editor on the file, a file dragged onto a tag gets it, the tag's tab lists it, Ctrl+Z
// there takes the tag off again, Manage Tags… renames and deletes a tag while its tab follows the
// name, and a tag's row has its menu. Each is drawn in both themes for the screenshots.

import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { launchChromium } from "./support/chromium.mjs";
import { invoke, screenshotPath, settled, TEST_TIMEOUT_MS, waitFor, withFolderPage } from "./support/page.mjs";

const VIEWPORT = { width: 1280, height: 720 };
const SCHEMES = ["light", "dark"];

let browser;
before(async () => (browser = await launchChromium()));
after(async () => browser?.close());

/** Drags the row `source` onto `target` with the pointer and lets go there. */
async function dragOnto(page, source, target) {
  const from = await source.boundingBox();
  await page.mouse.move(from.x + 20, from.y + from.height / 2);
  await page.mouse.down();
  await page.mouse.move(from.x + 40, from.y + from.height / 2 + 10, { steps: 3 });
  const to = await target.boundingBox();
  await page.mouse.move(to.x + 30, to.y + to.height / 2, { steps: 5 });
  await page.mouse.up();
}

const sidebarTags = (page) => page.getByTestId("tags-section").getByRole("list", { name: "Tags" });
const tagRow = (page, name) => sidebarTags(page).locator(`[data-drop-label="${name}"]`);
const tagNamed = async (page, name) => (await invoke(page, "list_tags", {})).find((tag) => tag.name === name);

describe("tags", () => {
  for (const scheme of SCHEMES) {
    test(
      `are given from the item menu and by a drop, listed in their tab, undone by Ctrl+Z and managed (${scheme})`,
      { timeout: TEST_TIMEOUT_MS },
      async () => {
        await withFolderPage(browser, { "plan.txt": "the plan\n", "notes.txt": "notes\n" }, scheme, VIEWPORT, async (page, root) => {
          await page.getByTestId("tags-section").getByRole("button", { name: "Manage Tags…" }).click();
          const editor = page.getByTestId("tag-editor");
          await editor.getByRole("textbox", { name: "New tag name" }).fill("Work");
          await editor.getByRole("button", { name: "Add tag" }).click();
          await editor.getByRole("textbox", { name: "Name of Work" }).waitFor();
          await page.getByRole("button", { name: "Done" }).click();
          await tagRow(page, "Work").waitFor();
          const work = await tagNamed(page, "Work");
          const tagCount = async () => (await tagNamed(page, "Work"))?.count;

          const plan = page.locator(`[data-entry-id="${join(root, "plan.txt")}"]`);
          const tagsSubmenu = page.getByTestId("tags-submenu");
          const openTagsSubmenu = async () => {
            await plan.click({ button: "right" });
            await page.getByTestId("folder-context-menu").getByRole("menuitem", { name: "Tags", exact: true }).click();
            await tagsSubmenu.waitFor();
          };
          await openTagsSubmenu();
          await tagsSubmenu.getByRole("menuitemcheckbox", { name: "Red" }).click();
          await waitFor(async () => (await tagNamed(page, "Red"))?.count === 1, "Red given from the menu");
          const red = tagsSubmenu.getByRole("menuitemcheckbox", { name: "Red" });
          await page.locator(`[data-entry-id="${join(root, "notes.txt")}"]`).click({ modifiers: ["Control"] });
          await openTagsSubmenu();
          await waitFor(async () => (await red.getAttribute("aria-checked")) === "mixed", "Red mixed for both files");
          assert.equal(await tagsSubmenu.getByRole("menuitemcheckbox", { name: "Work" }).getAttribute("aria-checked"), "false");
          await settled(page);
          await page.screenshot({ path: await screenshotPath(`tags-submenu-${scheme}.png`) });
          await page.keyboard.press("Escape");
          await plan.click();
          await openTagsSubmenu();
          await waitFor(async () => (await red.getAttribute("aria-checked")) === "true", "Red checked for the file");
          await tagsSubmenu.getByRole("menuitem", { name: "Edit Tags…" }).click();
          await waitFor(async () => (await editor.getByRole("checkbox", { name: /^Red/ }).getAttribute("aria-checked")) === "true", "Red checked");
          await settled(page);
          await page.screenshot({ path: await screenshotPath(`tags-edit-${scheme}.png`) });
          await page.getByRole("button", { name: "Done" }).click();

          await dragOnto(page, page.locator(`[data-entry-id="${join(root, "plan.txt")}"]`), tagRow(page, "Work"));
          await waitFor(async () => (await tagCount()) === 1, "the tag on the dropped file");
          await waitFor(async () => (await tagRow(page, "Work").textContent()) === "Work1", "the new count in the sidebar");

          await tagRow(page, "Work").click();
          const planned = page.locator(`[data-entry-id="${join(root, "plan.txt")}"]`);
          await planned.waitFor();
          assert.equal(await page.locator(`[data-entry-id="${join(root, "notes.txt")}"]`).count(), 0);
          await settled(page);
          await page.screenshot({ path: await screenshotPath(`tags-sidebar-${scheme}.png`) });

          await page.locator('[data-region="sidebar"]').click({ position: { x: 5, y: 5 } });
          await planned.click();
          await page.keyboard.press("Control+z");
          await waitFor(async () => (await tagCount()) === 0, "the undone tag");
          await planned.waitFor({ state: "detached" });

          await page.getByTestId("tags-section").getByRole("button", { name: "Manage Tags…" }).click();
          const name = editor.getByRole("textbox", { name: "Name of Work" });
          await name.fill("Projects");
          await name.press("Enter");
          await editor.getByRole("textbox", { name: "Name of Projects" }).waitFor();
          assert.equal((await invoke(page, "list_tags", {})).find((tag) => tag.id === work.id)?.name, "Projects");
          const address = page.getByTestId("address-bar");
          await waitFor(async () => (await address.textContent()) === "Projects", "the tag tab named after the renamed tag");
          await settled(page);
          await page.screenshot({ path: await screenshotPath(`tags-manage-${scheme}.png`) });

          await editor.getByRole("button", { name: "Delete Projects" }).click();
          await settled(page);
          await page.screenshot({ path: await screenshotPath(`tags-delete-${scheme}.png`) });
          await editor.getByRole("button", { name: "Delete", exact: true }).click();
          await waitFor(async () => (await tagNamed(page, "Projects")) === undefined, "the deleted tag");
          await waitFor(async () => (await address.textContent()) === "Tags", "the tag tab without a tag");
          await page.getByRole("button", { name: "Done" }).click();
          await tagRow(page, "Projects").waitFor({ state: "detached" });

          await tagRow(page, "Red").click({ button: "right" });
          await page.getByRole("menuitem", { name: "Delete tag" }).waitFor();
          await settled(page);
          await page.screenshot({ path: await screenshotPath(`tags-menu-${scheme}.png`) });
          await page.keyboard.press("Escape");
        });
      },
    );
  }

  test("are exported and imported from Settings > Tags, and the sidebar shows the imported tag", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withFolderPage(browser, { "plan.txt": "the plan\n" }, "light", VIEWPORT, async (page, root) => {
      const archive = await invoke(page, "create_tag", { name: "Archive", color: "#34c759" });
      await invoke(page, "set_tags", { paths: [join(root, "plan.txt")], addTagIds: [archive.id], removeTagIds: [] });
      await page.keyboard.press("Control+Comma");
      const settings = page.getByRole("dialog", { name: "Settings" });
      await settings.getByRole("navigation", { name: "Settings sections" }).getByRole("button", { name: "Tags" }).click();
      const outcome = settings.getByTestId("tag-transfer-outcome");
      await settings.getByRole("button", { name: "Export tags" }).click();
      await waitFor(async () => ((await outcome.textContent().catch(() => "")) ?? "").startsWith("Tags exported to "), "the export's summary");
      assert.match(await outcome.textContent(), /tags-export\.json.*1 assignment · 0 comments$/);

      // Gone from the store, the tag comes back only from the document.
      await invoke(page, "delete_tag", { id: archive.id });
      await settings.getByRole("button", { name: "Import tags" }).click();
      await waitFor(async () => ((await outcome.textContent()) ?? "").startsWith("Tags imported from "), "the import's summary");
      assert.match(await outcome.textContent(), /1 assignment · 0 comments · 0 skipped$/);
      await page.keyboard.press("Escape");
      await settings.waitFor({ state: "detached" });
      await waitFor(
        async () =>
          (await tagRow(page, "Archive")
            .textContent()
            .catch(() => "")) === "Archive1",
        "the imported tag with its count in the sidebar",
      );
    });
  });
});
