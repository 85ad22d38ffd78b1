// The desktop's own context-menu verbs in headless Chromium against the real back end: a service
// menu the test writes offers a verb under "Show more options", with the program's own entries
// taken out and a promoted Print; choosing the verb runs its command through the shell helper,
// and the tab shows what it made.

import assert from "node:assert/strict";
import { chmod, mkdir, mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { launchChromium } from "./support/chromium.mjs";
import { makeFolder } from "./support/folders.mjs";
import { exists, screenshotPath, TEST_TIMEOUT_MS, waitFor, withHostPage } from "./support/page.mjs";

let browser;
before(async () => (browser = await launchChromium()));
after(async () => browser?.close());

const SERVICE_MENU = [
  "[Desktop Entry]",
  "Type=Service",
  "MimeType=all/allfiles;",
  "Actions=copy;print;open;",
  "",
  "[Desktop Action copy]",
  "Name=Make a copy",
  "Exec=cp %f %f.copy",
  "",
  "[Desktop Action print]",
  "Name=Print",
  "Exec=true %f",
  "",
  "[Desktop Action open]",
  "Name=Open",
  "Exec=true %f",
  "",
].join("\n");

const row = (page, name) => page.locator('[data-testid="details-view"] [data-entry-id]', { hasText: name });

describe("shell verbs", () => {
  test("a verb chosen from Show more options runs and the tab shows its result", { timeout: TEST_TIMEOUT_MS }, async () => {
    const folder = await makeFolder({ names: ["notes.txt"] });
    const data = await mkdtemp(join(tmpdir(), "tervane-e2e-data-"));
    const runtime = await mkdtemp(join(tmpdir(), "tervane-e2e-runtime-"));
    try {
      await mkdir(join(data, "kio", "servicemenus"), { recursive: true });
      await writeFile(join(data, "kio", "servicemenus", "copy.desktop"), SERVICE_MENU);
      await chmod(runtime, 0o700);
      await withHostPage(
        browser,
        { XDG_DATA_HOME: data, XDG_RUNTIME_DIR: runtime },
        async (page, host) => {
          await page.goto(host.pageUrl);
          await row(page, "notes.txt").click({ button: "right" });
          const menu = page.getByTestId("folder-context-menu");
          await menu.waitFor();
          // Print is promoted into the menu itself; Open is the program's own entry.
          await menu.getByRole("menuitem", { name: "Print", exact: true }).waitFor();
          await menu.getByRole("menuitem", { name: "Show more options" }).hover();
          const more = page.getByTestId("shell-verbs");
          await more.getByRole("menuitem", { name: "Make a copy" }).waitFor();
          assert.deepEqual(await more.getByRole("menuitem").allTextContents(), ["Make a copy"]);
          await page.screenshot({ path: await screenshotPath("shell-verbs-more-options.png") });
          await more.getByRole("menuitem", { name: "Make a copy" }).click();
          await waitFor(() => exists(join(folder.root, "notes.txt.copy")), "the verb's copy");
          await row(page, "notes.txt.copy").waitFor();
        },
        { viewport: { width: 1280, height: 860 } },
        [folder.root],
      );
    } finally {
      await folder.remove();
      await rm(data, { recursive: true, force: true });
      await rm(runtime, { recursive: true, force: true });
    }
  });
});
