// The columns, tree and gallery views in headless Chromium against the real back end: a deep
// folder's columns with the preview column, a tree whose expanded folder takes part in select
// all and is listed again after a delete inside it, and the gallery's stage, filmstrip and zoom.
// Each view is drawn in both themes for the screenshots.

import assert from "node:assert/strict";
import { mkdir, writeFile } from "node:fs/promises";
import { dirname, join } from "node:path";
import { after, before, describe, test } from "node:test";
import { launchChromium } from "./support/chromium.mjs";
import { pngBytes } from "./support/previewFiles.mjs";
import { invoke, screenshotPath, TEST_TIMEOUT_MS, waitFor, withHostPage } from "./support/page.mjs";
import { makeTrashHome } from "./support/trash.mjs";

const VIEWPORT = { width: 1280, height: 720 };
const SCHEMES = ["light", "dark"];

let browser;
before(async () => (browser = await launchChromium()));
after(async () => browser?.close());

/** A page opened on the folder `build` makes, in the given view, with a real Trash beside the work folder. */
async function withView(scheme, viewMode, build, body) {
  const home = await makeTrashHome();
  const start = await build(home.work);
  try {
    await withHostPage(
      browser,
      { ...home.environment, GTK_THEME: scheme === "dark" ? "Adwaita:dark" : "Adwaita" },
      async (page, host) => {
        await page.goto(host.pageUrl);
        await invoke(page, "save_view_memory", { provider: "local", path: start, prefs: { viewMode } });
        await page.locator(`[data-entry-id="${start}"]`).dblclick();
        await page.locator(`[data-view="${viewMode}"]`).waitFor();
        await body(page, { start, work: home.work });
      },
      { viewport: VIEWPORT, colorScheme: scheme },
      [dirname(start)],
    );
  } finally {
    await home.remove();
  }
}

const entry = (page, path) => page.locator(`[data-entry-id="${path}"]`);

describe("columns view", () => {
  for (const scheme of SCHEMES) {
    test(`shows every folder above the deep one and a preview column (${scheme})`, { timeout: TEST_TIMEOUT_MS }, async () => {
      const build = async (work) => {
        const deep = join(work, "projects", "tervane", "notes");
        await mkdir(deep, { recursive: true });
        await writeFile(join(deep, "plan.txt"), "the plan\n");
        await writeFile(join(deep, "todo.txt"), "todo\n");
        await writeFile(join(work, "projects", "readme.md"), "# readme\n");
        return deep;
      };
      await withView(scheme, "columns", build, async (page, { start, work }) => {
        const view = page.getByTestId("columns-view");
        const segments = start.split("/").filter(Boolean).length + 1;
        await view.locator(`[data-column-count="${segments + 1}"]`).waitFor();
        // Scrolled to its right end: the current column and the preview column are in sight.
        await page.locator(`[data-column-path="${start}"][data-column-current]`).waitFor();
        await page.getByTestId("column-preview-empty").waitFor();
        // An ancestor column lists its folder and marks the next segment's row.
        const projects = page.locator(`[data-column-path="${join(work, "projects")}"]`);
        await projects.locator(`[data-entry-id="${join(work, "projects", "readme.md")}"]`).waitFor();
        assert.equal(await projects.locator(`[data-entry-id="${join(work, "projects", "tervane")}"]`).getAttribute("aria-selected"), "true");

        await entry(page, join(start, "plan.txt")).click();
        await waitFor(async () => (await page.getByTestId("column-preview-name").innerText()) === "plan.txt", "the preview column to show the item");
        const preview = page.getByTestId("preview-column");
        await preview.getByText(join(start, "plan.txt")).waitFor();
        await preview.getByRole("button", { name: "Copy Path" }).waitFor();
        await waitFor(async () => (await page.getByTestId("column-preview-box").locator("[data-icon]").count()) === 0, "the preview drawn in its box");
        await page.screenshot({ path: await screenshotPath(`columns-view-${scheme}.png`) });

        // A folder row leads the tab there, and the columns follow.
        await projects.locator(`[data-entry-id="${join(work, "projects", "tervane")}"]`).click();
        await page.locator(`[data-column-path="${join(work, "projects", "tervane")}"][data-column-current]`).waitFor();
      });
    });
  }
});

describe("tree view", () => {
  for (const scheme of SCHEMES) {
    test(`expands in place, selects the children too and lists a folder again after a delete in it (${scheme})`, { timeout: TEST_TIMEOUT_MS }, async () => {
      const build = async (work) => {
        const root = join(work, "tree");
        await mkdir(join(root, "inner"), { recursive: true });
        await writeFile(join(root, "inner", "draft.txt"), "draft");
        await writeFile(join(root, "inner", "keep.txt"), "keep");
        await writeFile(join(root, "top.txt"), "top");
        return root;
      };
      await withView(scheme, "rows", build, async (page, { start }) => {
        const view = page.getByTestId("tree-view");
        await view.locator('[data-item-count="2"]').or(page.locator('[data-testid="tree-view"][data-item-count="2"]')).first().waitFor();
        await page.getByRole("button", { name: "Expand inner" }).click();
        await entry(page, join(start, "inner", "draft.txt")).waitFor();
        await page.locator('[data-testid="tree-view"][data-item-count="4"]').waitFor();

        await entry(page, join(start, "top.txt")).click();
        await page.keyboard.press("Control+a");
        await waitFor(async () => (await view.locator('[aria-selected="true"]').count()) === 4, "select all to take the expanded children");
        await page.screenshot({ path: await screenshotPath(`tree-view-${scheme}.png`) });

        await entry(page, join(start, "inner", "draft.txt")).click();
        await page.keyboard.press("Delete");
        await page.getByRole("dialog", { name: "Move to Trash?" }).getByRole("button", { name: "Move to Trash" }).click();
        await entry(page, join(start, "inner", "draft.txt")).waitFor({ state: "detached" });
        await entry(page, join(start, "inner", "keep.txt")).waitFor();
        assert.equal(await page.getByRole("button", { name: "Collapse inner" }).count(), 1, "the folder stays expanded");
      });
    });
  }
});

describe("gallery view", () => {
  for (const scheme of SCHEMES) {
    test(`shows the stage, the filmstrip and the zoom (${scheme})`, { timeout: TEST_TIMEOUT_MS }, async () => {
      const build = async (work) => {
        const root = join(work, "photos");
        await mkdir(root);
        for (let index = 0; index < 12; index += 1) await writeFile(join(root, `photo-${String(index).padStart(2, "0")}.png`), pngBytes(64 + index, 48));
        return root;
      };
      await withView(scheme, "gallery", build, async (page, { start }) => {
        const film = page.getByRole("group", { name: "Filmstrip" });
        await film.locator("[data-entry-id]").first().waitFor();
        await page.getByTestId("gallery-stage").getByText("Select an item to preview").waitFor();
        await entry(page, join(start, "photo-00.png")).click();
        await page.locator('[data-testid="gallery-stage"][data-stage-status="ready"]').waitFor();
        await page.getByTestId("gallery-card").getByText("photo-00.png").waitFor();
        assert.equal(await page.getByTestId("gallery-zoom").innerText(), "100%");
        await page.getByTestId("gallery-toolbar").getByRole("button", { name: "Zoom in" }).click();
        await waitFor(async () => (await page.getByTestId("gallery-zoom").innerText()) === "125%", "the zoom to read 125%");
        await page.getByTestId("gallery-view").press("ArrowRight");
        await page.getByTestId("gallery-card").getByText("photo-01.png").waitFor();
        await page.locator('[data-testid="gallery-stage"][data-stage-status="ready"]').waitFor();
        assert.equal(await page.getByRole("button", { name: "Rotate Left" }).isEnabled(), true);
        await page.screenshot({ path: await screenshotPath(`gallery-view-${scheme}.png`) });
      });
    });
  }
});
