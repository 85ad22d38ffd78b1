// The Computer page, the drive properties dialog, the cloud sync folders and the Network page
// against the real back end, with a stand-in udisks2 on a private system bus and a temporary
// $HOME holding two sync folders: the cards, ejecting a stick, hiding a root from its card,
// adding a custom folder and refusing a file, the recent servers of a network.json, and a file
// the provider keeps online only (a state this platform's files never have, so its status is
// answered by the test): its pill, its details pane, its Share menu and its download on opening.

import assert from "node:assert/strict";
import { mkdir, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { launchChromium } from "./support/chromium.mjs";
import { TEST_TIMEOUT_MS, commandOf, photographBothThemes, waitFor, withHostPage } from "./support/page.mjs";
import { makeUdisksHome } from "./support/udisks.mjs";

const VIEWPORT = { width: 1280, height: 860 };
const SERVERS = {
  servers: [
    { uri: "smb://nas/media", label: "nas", lastUsedMs: Date.now() - 3_600_000 },
    { uri: "sftp://build.example/srv", label: "build.example", lastUsedMs: Date.now() - 86_400_000 },
  ],
};

let browser;
let fixture;
let udisks;
let root;
before(async () => {
  browser = await launchChromium();
  fixture = await makeUdisksHome("tervane-providers-", ["home/Nextcloud", "home/Dropbox", "home/Sync"], { "home/notes.txt": "not a folder" });
  ({ udisks, root } = fixture);
});
after(async () => {
  await fixture?.remove();
  await browser?.close();
});

const environment = () => fixture.environment();
const sidebar = (page) => page.getByTestId("sidebar");
const sidebarItem = (page, name) =>
  sidebar(page)
    .locator("[data-sidebar-item]")
    .filter({ hasText: new RegExp(`^${name}`) });

async function openComputer(page) {
  await sidebarItem(page, "Computer").click();
  await page.getByTestId("computer-page").waitFor();
  await page.getByTestId("drive-card").filter({ hasText: "STICK" }).waitFor();
}

describe("the Computer page and its providers", { timeout: TEST_TIMEOUT_MS * 2 }, () => {
  test("shows folders, drives and cloud cards, and ejects the stick from its properties", async () => {
    await withHostPage(
      browser,
      environment(),
      async (page, host) => {
        await page.goto(host.pageUrl);
        await openComputer(page);
        const page_ = page.getByTestId("computer-page");
        assert.equal(await page_.getByRole("heading", { level: 1 }).innerText(), "Computer");
        assert.deepEqual(await page.getByTestId("folder-grid").locator("button").allInnerTexts(), [
          "Home",
          "Desktop",
          "Documents",
          "Downloads",
          "Pictures",
          "Music",
          "Videos",
        ]);
        const stick = page.getByTestId("drive-card").filter({ hasText: "STICK" });
        assert.match(await stick.innerText(), /Not mounted/);
        assert.deepEqual((await page.getByTestId("cloud-root-card").allInnerTexts()).map((text) => text.split("\n")[0]).sort(), ["Dropbox", "Nextcloud"]);
        assert.equal(await page.getByTestId("status-summary").innerText(), "2 drives · 2 cloud folders");
        await photographBothThemes(page, "computer-page");

        await stick.getByRole("button", { name: "Properties for STICK (/dev/sdb1)" }).click();
        const dialog = page.getByRole("dialog", { name: "STICK (/dev/sdb1) properties" });
        await dialog.waitFor();
        await dialog.getByRole("heading", { name: "Native drive tools" }).waitFor();
        await dialog.getByRole("button", { name: "Run…" }).first().waitFor();
        const details = await dialog.locator("dl").innerText();
        for (const line of [
          /Mount point\s+Not mounted/,
          /File system\s+vfat/,
          /Drive kind\s+Removable drive/,
          /Flags\s+Removable, Unmounted/,
          /Detected via\s+udisks2/,
        ])
          assert.match(details, line);
        await photographBothThemes(page, "drive-properties");

        await dialog.getByRole("button", { name: "Eject", exact: true }).click();
        await dialog.waitFor({ state: "detached" });
        await waitFor(async () => (await page.getByTestId("drive-card").filter({ hasText: "STICK" }).count()) === 0, "the stick's card to go");
        assert.deepEqual(udisks.actions, ["/drives/Stick PowerOff"]);
      },
      { viewport: VIEWPORT },
    );
  });

  test("hides a cloud root from its card, adds a custom folder and refuses a file", async () => {
    await withHostPage(
      browser,
      environment(),
      async (page, host) => {
        await page.goto(host.pageUrl);
        await sidebarItem(page, "Dropbox").waitFor();
        await sidebarItem(page, "Computer").click();
        await page.getByTestId("cloud-root-card").filter({ hasText: "Dropbox" }).waitFor();
        await page.getByRole("button", { name: "Hide Dropbox from sidebar" }).click();
        await waitFor(async () => (await page.getByTestId("cloud-root-card").filter({ hasText: "Dropbox" }).count()) === 0, "the Dropbox card to go");
        assert.equal(await sidebarItem(page, "Dropbox").count(), 0);
        assert.equal(await sidebarItem(page, "Nextcloud").count(), 1);

        await page.getByRole("button", { name: "Cloud & Network settings" }).click();
        const settings = page.getByTestId("cloud-settings");
        const dropbox = settings.getByTestId("cloud-root-row").filter({ hasText: "Dropbox" });
        await dropbox.getByText("Hidden").waitFor();
        assert.equal(await dropbox.getByRole("switch", { name: "Show Dropbox in the sidebar and hubs" }).getAttribute("aria-checked"), "false");

        const form = settings.getByTestId("add-cloud-root");
        await form.getByLabel("Folder path").fill(join(root, "home/notes.txt"));
        await form.getByRole("button", { name: "Add folder" }).click();
        await form.getByText(/not a folder/i).waitFor();
        await form.getByLabel("Folder path").fill(join(root, "home/Sync"));
        await form.getByLabel("Label (optional)").fill("Team sync");
        await form.getByRole("button", { name: "Add folder" }).click();
        await settings.getByTestId("cloud-root-row").filter({ hasText: "Team sync" }).waitFor();
        assert.equal(await form.getByLabel("Folder path").inputValue(), "");
        assert.equal(await settings.getByRole("button", { name: "Remove custom cloud folder Team sync" }).count(), 1);
        await photographBothThemes(page, "cloud-settings");
      },
      { viewport: VIEWPORT },
    );
  });

  test("marks an online-only file, shows its cloud status and Share entries, and marks it downloading while it opens", async () => {
    const report = join(root, "home/Dropbox/report.pdf");
    await writeFile(report, "%PDF-1.4\n");
    const online = {
      path: report,
      cloud: true,
      provider: "dropbox",
      rootId: "dropbox",
      onlineOnly: true,
      alwaysKeep: false,
      availability: "online-only",
      attributes: ["offline"],
      label: "Online only",
      detail: "Stored online by Dropbox. Opening the file downloads it to this device.",
    };
    let releaseOpen;
    const opening = new Promise((release) => (releaseOpen = release));
    await withHostPage(
      browser,
      environment(),
      async (page, host) => {
        await page.route(
          (url) => url.origin === host.commandOrigin,
          async (route) => {
            const command = commandOf(route.request());
            if (command === "get_cloud_file_status") {
              const { args } = JSON.parse(route.request().postData());
              const value = Object.fromEntries(args.paths.filter((path) => path === report).map((path) => [path, online]));
              return route.fulfill({ json: { ok: true, value }, headers: { "access-control-allow-origin": new URL(host.pageUrl).origin } });
            }
            if (command === "open_item") await opening;
            return route.continue();
          },
        );
        await page.goto(host.pageUrl);
        const dropbox = sidebarItem(page, "Dropbox");
        assert.equal(
          await dropbox
            .locator("svg")
            .first()
            .evaluate((icon) => getComputedStyle(icon).color),
          "rgb(0, 97, 255)",
          "Dropbox's own blue",
        );
        await dropbox.click();
        const row = page.locator('[data-testid="details-view"] [data-entry-id]', { hasText: "report.pdf" });
        await row.getByTestId("online-only-pill").waitFor();
        assert.equal(await row.getByTestId("online-only-pill").getAttribute("title"), online.detail);

        await row.click();
        await page.keyboard.press("Alt+Shift+P");
        const section = page.getByTestId("details-pane").getByTestId("cloud-status");
        await section.getByRole("status", { name: "Cloud status: Online only" }).waitFor();
        await section.getByRole("button", { name: "Open web" }).waitFor();
        await photographBothThemes(page, "cloud-details");

        await row.click({ button: "right" });
        await page.getByTestId("folder-context-menu").getByRole("menuitem", { name: "Share" }).hover();
        const share = page.getByTestId("share-submenu");
        await share.getByText("Cloud provider").waitFor();
        // The provider's answer for a Dropbox file has its folder and web page, neither a share.
        await share.getByRole("menuitem", { name: "No provider share or copy-link action is available for this selection." }).waitFor();
        await photographBothThemes(page, "cloud-share-menu");
        await page.keyboard.press("Escape");
        await page.keyboard.press("Escape");

        await row.dblclick();
        const downloading = row.getByRole("status", { name: "Downloading report.pdf from the cloud…" });
        await downloading.waitFor();
        releaseOpen();
        await downloading.waitFor({ state: "detached" });
      },
      { viewport: VIEWPORT },
    );
  });

  test("lists the recent servers of network.json and removes one", async () => {
    const home = await mkdtemp(join(tmpdir(), "tervane-network-"));
    await mkdir(join(home, "config"), { recursive: true });
    await writeFile(join(home, "config/settings.json"), JSON.stringify({ schemaVersion: 1, general: { onboardingCompleted: true } }));
    await writeFile(join(home, "config/network.json"), JSON.stringify(SERVERS));
    try {
      await withHostPage(
        browser,
        environment(),
        async (page, host) => {
          await page.goto(host.pageUrl);
          await sidebarItem(page, "Network").click();
          const network = page.getByTestId("network-page");
          const list = network.getByTestId("recent-servers");
          await list.waitFor();
          assert.deepEqual(
            (await list.locator("li").allInnerTexts()).map((text) => text.split("\n").slice(0, 2).join(" ")),
            ["nas smb://nas/media", "build.example sftp://build.example/srv"],
          );
          await photographBothThemes(page, "network-page");
          await network.getByRole("button", { name: "Remove nas from recent servers" }).click();
          await waitFor(async () => (await list.locator("li").count()) === 1, "one server to stay");
          const saved = JSON.parse(await readFile(join(home, "config/network.json"), "utf8"));
          assert.deepEqual(
            saved.servers.map((server) => server.uri),
            ["sftp://build.example/srv"],
          );
        },
        { viewport: VIEWPORT },
        [],
        { home },
      );
    } finally {
      await rm(home, { recursive: true, force: true });
    }
  });
});
