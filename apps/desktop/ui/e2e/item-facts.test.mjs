// What the views learn of items beyond the folder read, against the real back end: a folder of
// images shows its pictures' dimensions without any index having read them, and a text file
// inside a ZIP is previewed in the Preview pane as the file it is.

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdir, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { launchChromium } from "./support/chromium.mjs";
import { makeFolder } from "./support/folders.mjs";
import { invoke, photographBothThemes, TEST_TIMEOUT_MS, waitFor, withHostPage } from "./support/page.mjs";
import { pngBytes } from "./support/previewFiles.mjs";

const VIEWPORT = { width: 1280, height: 800 };

let browser;
before(async () => (browser = await launchChromium()));
after(async () => browser?.close());

const view = (page) => page.getByTestId("details-view");
const row = (page, name) => view(page).locator("[data-entry-id]", { hasText: name });

async function withFolder(prepare, body) {
  const folder = await makeFolder();
  try {
    await prepare(folder.root);
    await withHostPage(
      browser,
      {},
      async (page, host) => {
        await page.goto(host.pageUrl);
        await view(page).locator("[data-entry-id]").first().waitFor();
        await body(page, folder.root);
      },
      { viewport: VIEWPORT },
      [folder.root],
    );
  } finally {
    await folder.remove();
  }
}

describe("facts of items", () => {
  test("a folder of images shows their dimensions with no index, sorted by them", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withFolder(
      async (root) => {
        await mkdir(join(root, "photos"));
        await writeFile(join(root, "photos/wide.png"), pngBytes(300, 20));
        await writeFile(join(root, "photos/small.png"), pngBytes(8, 6));
        await writeFile(join(root, "photos/tall.png"), pngBytes(40, 90));
      },
      async (page, root) => {
        // The folder opens with a Dimensions column, sorted by pixel count.
        await invoke(page, "save_view_memory", {
          provider: "local",
          path: join(root, "photos"),
          prefs: { viewMode: "details", sortKey: "dimensions", sortDir: "asc", columns: [{ id: "name" }, { id: "dimensions", visible: true }] },
        });
        await row(page, "photos").dblclick();
        const dimensions = () => view(page).locator("[data-entry-id]").allInnerTexts();
        await waitFor(async () => (await dimensions()).join("|").includes("300 × 20"), "the dimensions to be shown");
        const rows = (await dimensions()).map((text) => text.replace(/\s+/g, " ").trim());
        assert.deepEqual(
          rows.map((text) => text.match(/^\S+\.png/)?.[0]),
          ["small.png", "tall.png", "wide.png"],
        );
        assert.match(rows[0], /8 × 6/);
        assert.equal(await invoke(page, "get_index_status", {}).then((status) => status.locations?.length ?? 0), 0);
      },
    );
  });

  test("a text file inside a ZIP is previewed in the Preview pane", { timeout: TEST_TIMEOUT_MS }, async () => {
    await withFolder(
      async (root) => {
        const content = join(root, ".content");
        await mkdir(join(content, "docs"), { recursive: true });
        await writeFile(join(content, "docs/readme.txt"), "inside the archive\nsecond line\n");
        execFileSync("zip", ["-qr", join(root, "bundle.zip"), "docs"], { cwd: content });
      },
      async (page) => {
        await row(page, "bundle.zip").dblclick();
        await row(page, "docs").dblclick();
        await row(page, "readme.txt").click();
        await page.getByRole("button", { name: "Toggle Preview pane (Alt+P)" }).click();
        const pane = page.getByTestId("preview-pane");
        await pane.getByTestId("text-view").getByText("second line").waitFor();
        await pane.getByText("2 lines").waitFor();
        await photographBothThemes(page, "archive-entry-preview");
      },
    );
  });
});
