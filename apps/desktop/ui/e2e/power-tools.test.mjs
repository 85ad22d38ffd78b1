// The batch rename and power tools dialogs in headless Chromium against the real back end, on
// real folders: two files renamed by a template and the batch undone; checksums of a file, a
// manifest written beside it and verified, a split into parts and "Undo last" removing them.
// Both dialogs are photographed in both themes.

import assert from "node:assert/strict";
import { createHash, randomBytes } from "node:crypto";
import { readdir, readFile } from "node:fs/promises";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { launchChromium } from "./support/chromium.mjs";
import { screenshotPath, settled, TEST_TIMEOUT_MS, waitFor, withFolderPage } from "./support/page.mjs";

const VIEWPORT = { width: 1280, height: 860 };
const THEMES = ["light", "dark"];

let browser;
before(async () => (browser = await launchChromium()));
after(async () => browser?.close());

const withFolder = (files, colorScheme, body) => withFolderPage(browser, files, colorScheme, VIEWPORT, body);

const row = (page, name) => page.locator('[data-testid="details-view"] [data-entry-id]', { hasText: name });
const names = async (root) => (await readdir(root)).sort();

describe("batch rename", () => {
  for (const colorScheme of THEMES) {
    test(`renames two files by a template and undoes the batch (${colorScheme})`, { timeout: TEST_TIMEOUT_MS }, async () => {
      await withFolder({ "alpha.txt": "a", "beta.txt": "b" }, colorScheme, async (page, root) => {
        await row(page, "alpha.txt").click();
        await row(page, "beta.txt").click({ modifiers: ["Control"] });
        await page.keyboard.press("Control+Shift+F2");
        const dialog = page.getByRole("dialog", { name: "Batch rename" });
        await dialog.getByText("Rename 2 selected item(s) with a live preview.").waitFor();
        await settled(page);
        const frame = await dialog.boundingBox();
        await dialog.getByRole("button", { name: "Template", exact: true }).click();
        await dialog.getByRole("textbox", { name: "Template" }).fill("{nn}_{name}");
        await dialog.getByText("01_alpha.txt").waitFor();
        // The preview table filled in below a frame that stayed where it was.
        assert.deepEqual(await dialog.boundingBox(), frame);
        await dialog.getByText("2 ready · 0 conflicts · 0 errors · 0 unchanged").waitFor();
        await settled(page);
        await page.screenshot({ path: await screenshotPath(`batch-rename-${colorScheme}.png`) });

        await dialog.getByRole("button", { name: "Rename 2" }).click();
        await dialog.getByText("Renamed 2 item(s)").waitFor();
        assert.deepEqual(await names(root), ["01_alpha.txt", "02_beta.txt"]);
        await row(page, "01_alpha.txt").waitFor();

        await dialog.getByRole("button", { name: "Undo rename" }).click();
        await dialog.getByText("Renamed 2 item(s)").waitFor({ state: "detached" });
        assert.deepEqual(await names(root), ["alpha.txt", "beta.txt"]);
        // The fresh preview is planned against the restored names.
        await dialog.getByText("01_alpha.txt").waitFor();
      });
    });
  }
});

describe("power tools", () => {
  for (const colorScheme of THEMES) {
    test(`checksums a file, writes and verifies its manifest, splits it and undoes the split (${colorScheme})`, { timeout: TEST_TIMEOUT_MS }, async () => {
      const content = randomBytes(2.5 * 1024 * 1024);
      const sha256 = createHash("sha256").update(content).digest("hex");
      await withFolder({ "data.bin": content }, colorScheme, async (page, root) => {
        await row(page, "data.bin").click();
        await page.keyboard.press("Control+Alt+t");
        const dialog = page.getByRole("dialog", { name: "Power tools" });
        await dialog.getByRole("tab", { name: "Checksums" }).click();
        // A multi-line path box takes Enter as a new line.
        await dialog.getByRole("tab", { name: "Duplicates" }).click();
        const roots = dialog.getByRole("textbox", { name: "Folders to scan" });
        await roots.fill("");
        await roots.pressSequentially("/a");
        await page.keyboard.press("Enter");
        await roots.pressSequentially("/b");
        assert.equal(await roots.inputValue(), "/a\n/b");
        await dialog.getByRole("tab", { name: "Checksums" }).click();
        // The frame stays where it is whichever tab shows.
        await settled(page);
        const frame = await dialog.boundingBox();
        for (const tab of ["Duplicates", "Disk usage", "Checksums"]) {
          await dialog.getByRole("tab", { name: tab }).click();
          assert.deepEqual(await dialog.boundingBox(), frame, tab);
        }

        assert.equal(await dialog.getByRole("textbox", { name: "File paths (one per line)" }).inputValue(), join(root, "data.bin"));
        const manifest = join(root, "checksums.sha256");
        assert.equal(await dialog.getByRole("textbox", { name: "Write manifest path" }).inputValue(), manifest);
        await dialog.getByRole("button", { name: "Compute checksums" }).click();
        await dialog.getByText(sha256).waitFor();
        await dialog.getByRole("button", { name: "Write manifest" }).click();
        await dialog.getByText(`Checksum manifest written to ${manifest}`).waitFor();
        assert.equal(await readFile(manifest, "utf8"), `${sha256}  data.bin\n`);
        await dialog.getByRole("textbox", { name: "Verify manifest path" }).fill(manifest);
        await dialog.getByRole("button", { name: "Verify manifest" }).click();
        await dialog.getByText("1 matched · 0 failed · 0 missing").waitFor();
        await settled(page);
        await page.screenshot({ path: await screenshotPath(`power-tools-checksums-${colorScheme}.png`) });

        await dialog.getByRole("tab", { name: "Split / join" }).click();
        assert.equal(await dialog.getByRole("textbox", { name: "File path" }).inputValue(), join(root, "data.bin"));
        await dialog.getByRole("spinbutton", { name: "Chunk size (MB)" }).fill("1");
        await dialog.getByRole("button", { name: "Split", exact: true }).click();
        await dialog.getByText(/^3 part\(s\) · /).waitFor();
        assert.deepEqual(await names(root), ["checksums.sha256", "data.bin", "data.bin.part001", "data.bin.part002", "data.bin.part003"]);
        await settled(page);
        await page.screenshot({ path: await screenshotPath(`power-tools-split-${colorScheme}.png`) });

        const undo = dialog.getByRole("button", { name: "Undo last" });
        await waitFor(() => undo.isEnabled(), "Undo last to be enabled");
        await undo.click();
        await waitFor(async () => (await names(root)).length === 2, "the parts to be removed");
        assert.deepEqual(await names(root), ["checksums.sha256", "data.bin"]);
        assert.equal(
          createHash("sha256")
            .update(await readFile(join(root, "data.bin")))
            .digest("hex"),
          sha256,
        );

        await dialog.getByRole("tab", { name: "Secure delete" }).click();
        await dialog.getByRole("button", { name: "Securely delete" }).waitFor();
        await settled(page);
        await page.screenshot({ path: await screenshotPath(`power-tools-secure-${colorScheme}.png`) });
      });
    });
  }
});
