// The Integrations page in headless Chromium against the real back end, with the desktop's
// folders of the test: the launcher entry installed and removed, and the default-file-manager
// switch turned on through xdg-mime and off again, its setting following.

import assert from "node:assert/strict";
import { mkdir, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { launchChromium } from "./support/chromium.mjs";
import { exists, invoke, screenshotPath, settled, TEST_TIMEOUT_MS, waitFor, withHostPage } from "./support/page.mjs";

let browser;
before(async () => (browser = await launchChromium()));
after(async () => browser?.close());

async function openIntegrations(page) {
  await page.getByTestId("app-shell").waitFor();
  await page.keyboard.press("Control+Comma");
  const dialog = page.getByRole("dialog", { name: "Settings" });
  await dialog.getByRole("navigation", { name: "Settings sections" }).getByRole("button", { name: "Integrations" }).click();
  return dialog;
}

describe("the Integrations page", () => {
  test("installs the launcher and switches the default file manager", { timeout: TEST_TIMEOUT_MS }, async () => {
    const desktop = await mkdtemp(join(tmpdir(), "tervane-e2e-desktop-"));
    const data = join(desktop, "data");
    const config = join(desktop, "config");
    await mkdir(join(data, "applications"), { recursive: true });
    await mkdir(config, { recursive: true });
    // Another file manager: switched off with nothing saved, folders go to it rather than back to Tervane.
    await writeFile(
      join(data, "applications", "other-files.desktop"),
      "[Desktop Entry]\nType=Application\nName=Other Files\nExec=/bin/true %U\nMimeType=inode/directory;\n",
    );
    try {
      const environment = {
        XDG_DATA_HOME: data,
        XDG_CONFIG_HOME: config,
        XDG_DATA_DIRS: join(desktop, "none"),
        XDG_CONFIG_DIRS: join(desktop, "none"),
        XDG_CURRENT_DESKTOP: "",
        APPIMAGE: "",
      };
      await withHostPage(
        browser,
        environment,
        async (page, host) => {
          await page.goto(host.pageUrl);
          const dialog = await openIntegrations(page);
          const launcher = dialog.getByTestId("integrations-desktop-entry");
          await launcher.getByText("Launcher not installed").waitFor();
          await launcher.getByRole("button", { name: "Install desktop launcher" }).click();
          await launcher.getByText("Launcher installed", { exact: true }).waitFor();
          assert.ok(await exists(join(data, "applications", "tervane.desktop")));

          const manager = dialog.getByTestId("integrations-default-file-manager");
          const toggle = manager.getByRole("switch");
          await manager.getByText("Not active", { exact: true }).waitFor();
          await toggle.click();
          await manager.getByText("Active", { exact: true }).waitFor();
          await manager.getByText("Current handler: tervane.desktop").waitFor();
          assert.match(await readFile(join(config, "mimeapps.list"), "utf8"), /inode\/directory=tervane\.desktop/);
          await waitFor(async () => (await invoke(page, "get_settings", {})).integrations.defaultFileManager === true, "the setting on");
          await settled(page);
          await page.screenshot({ path: await screenshotPath("settings-integrations.png") });

          await toggle.click();
          await waitFor(async () => (await invoke(page, "get_settings", {})).integrations.defaultFileManager === false, "the setting off");
          assert.match(await readFile(join(config, "mimeapps.list"), "utf8"), /inode\/directory=other-files\.desktop/);
          await manager.getByText("Not active", { exact: true }).waitFor();

          await launcher.getByRole("button", { name: "Uninstall launcher" }).click();
          await launcher.getByText("Launcher not installed").waitFor();
          assert.equal(await exists(join(data, "applications", "tervane.desktop")), false);
        },
        { viewport: { width: 1280, height: 900 } },
      );
    } finally {
      await rm(desktop, { recursive: true, force: true });
    }
  });
});
