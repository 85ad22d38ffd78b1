// Nearby Transfer in headless Chromium against the real back end and a second device (a
// tervane-invoke on loopback): the dialog opened from the Share submenu; the device list with a
// newer device that cannot be sent to; a wrong code failing its send, then the right one, typed
// in two groups, delivering the file; an offer from the other device accepted into a typed
// folder with "Always allow"; the allowed device shown and forgotten; both jobs in the Job
// Center's nearby section; Settings > Nearby Transfer; Quick Look's button. Photographed in both
// themes.

import assert from "node:assert/strict";
import { readFile, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { launchChromium } from "./support/chromium.mjs";
import { makeFolder } from "./support/folders.mjs";
import { loopbackNearby, NEARBY_VARIABLE, startDiscoveryRelay, startNearbyDevice } from "./support/nearby-device.mjs";
import { invoke, screenshotPath, settled, TEST_TIMEOUT_MS, waitFor, withHostPage } from "./support/page.mjs";

const VIEWPORT = { width: 1280, height: 900 };
const NEWER_DEVICE = { protocol: 2, deviceId: "newer-device", name: "Newer Tablet", platform: "linux", transferPort: 9 };
const spaced = (code) => `${code.slice(0, 3)} ${code.slice(3)}`;

let browser;
before(async () => (browser = await launchChromium()));
after(async () => browser?.close());

/** The other device, discoverable under a name, with the relay through which the host's search reaches it. */
async function withOtherDevice(body) {
  const device = await startNearbyDevice();
  const settings = await device.call("get_settings");
  settings.nearbyTransfer.discoverable = true;
  settings.nearbyTransfer.deviceName = "Workshop PC";
  await device.call("update_settings", { settings });
  const status = await device.call("get_nearby_status");
  const relay = await startDiscoveryRelay(status.discoveryPort, [NEWER_DEVICE]);
  try {
    await body(device, status, relay);
  } finally {
    relay.close();
    await device.stop();
  }
}

describe("Nearby Transfer", () => {
  for (const colorScheme of ["light", "dark"]) {
    test(`sends to and receives from a second device (${colorScheme})`, { timeout: TEST_TIMEOUT_MS }, async () => {
      const folder = await makeFolder({ folders: { "device-inbox": [], "my-inbox": [] } });
      const report = "quarterly figures\n".repeat(200);
      await writeFile(join(folder.root, "report.txt"), report);
      const shot = async (page, name) => {
        await settled(page);
        await page.screenshot({ path: await screenshotPath(`nearby-${name}-${colorScheme}.png`) });
      };
      try {
        await withOtherDevice(async (device, deviceStatus, relay) => {
          const environment = {
            GTK_THEME: colorScheme === "dark" ? "Adwaita:dark" : "Adwaita",
            [NEARBY_VARIABLE]: loopbackNearby({ discoveryTarget: `127.0.0.1:${relay.port}` }),
          };
          await withHostPage(
            browser,
            environment,
            async (page, host) => {
              await page.goto(host.pageUrl);
              await page.waitForFunction(() => document.querySelector('[data-testid="details-view"]')?.getAttribute("aria-busy") === "false");

              // The Share submenu opens the dialog on the selection.
              await page.locator('[data-testid="details-view"] [data-entry-id]', { hasText: "report.txt" }).click({ button: "right" });
              await page.getByTestId("folder-context-menu").getByRole("menuitem", { name: "Share" }).click();
              await page.getByTestId("share-submenu").getByRole("menuitem", { name: "Send to Nearby Device…" }).click();
              const dialog = page.getByRole("dialog", { name: "Nearby Transfer" });
              await dialog.getByText("1 item selected: report.txt").waitFor();
              const deviceRow = (name) => dialog.locator("[data-device]", { hasText: name });
              await deviceRow("Workshop PC").waitFor();
              await deviceRow("Newer Tablet").getByText("Update Tervane on this device to send").waitFor();
              assert.equal(await deviceRow("Newer Tablet").getByRole("button", { name: "Send" }).isDisabled(), true);
              assert.equal(await deviceRow("Workshop PC").getByText(`linux · 127.0.0.1:${deviceStatus.transferPort}`).count(), 1);
              await shot(page, "devices");

              // A wrong code is found out by the send task: its job fails and the notice shows why.
              const sendButton = deviceRow("Workshop PC").getByRole("button", { name: "Send" });
              const pairing = dialog.getByTestId("nearby-sender");
              let { pairingCode } = await device.call("get_nearby_status");
              await sendButton.click();
              await pairing.getByText("Pair with Workshop PC").waitFor();
              await pairing.getByRole("textbox", { name: "Pairing code" }).fill(pairingCode === "000000" ? "111 111" : "000 000");
              await pairing.getByRole("button", { name: "Confirm code" }).click();
              const failed = dialog.locator('[data-nearby-job][data-status="failed"]', { hasText: "Sending to Workshop PC" }).getByRole("alert");
              await failed.waitFor();
              const failure = await failed.textContent();
              const notice = dialog.locator('[data-tone="danger"]', { hasText: "Pairing failed" });
              await notice.getByText(failure, { exact: true }).waitFor();

              // The code the other device shows, typed in two groups, sends the file there.
              ({ pairingCode } = await device.call("get_nearby_status"));
              await sendButton.click();
              await pairing.getByText("Pair with Workshop PC").waitFor();
              await pairing.getByRole("textbox", { name: "Pairing code" }).fill(spaced(pairingCode));
              await shot(page, "pairing");
              await pairing.getByRole("button", { name: "Confirm code" }).click();
              const { offer } = await device.event("incomingOffer");
              assert.equal(offer.entries[0].relativePath, "report.txt");
              await device.call("respond_nearby_offer", { pairingId: offer.pairingId, accept: true, destination: join(folder.root, "device-inbox") });
              await dialog.locator('[data-nearby-job][data-status="completed"]', { hasText: "Sending to Workshop PC" }).waitFor();
              assert.equal(await readFile(join(folder.root, "device-inbox", "report.txt"), "utf8"), report);

              // Discoverable shows this device's code, formatted; the other device sends with it.
              await dialog.getByRole("switch", { name: /Discoverable on local network/ }).click();
              const shownCode = dialog.getByTestId("nearby-pairing-code");
              await waitFor(async () => /^\d{3} \d{3}$/.test((await shownCode.textContent()) ?? ""), "the formatted pairing code");
              // The listener starts after the settings are applied; its bound port tells when.
              let hostStatus;
              await waitFor(async () => (hostStatus = await invoke(page, "get_nearby_status", {})).transferPort > 0, "the listener to start");
              assert.equal(await shownCode.textContent(), spaced(hostStatus.pairingCode));
              const photo = join(folder.root, "device-inbox", "report.txt");
              const target = {
                deviceId: hostStatus.deviceId,
                name: hostStatus.deviceName,
                platform: "linux",
                address: "127.0.0.1",
                port: hostStatus.transferPort,
                protocolVersion: 1,
              };
              const session = await device.call("start_nearby_send", { request: { target, paths: [photo] } });
              await device.call("confirm_nearby_pairing", { sessionId: session.id, code: (await shownCode.textContent()).replace(" ", "") });

              const card = dialog.getByTestId("nearby-offers");
              await card.getByText("Workshop PC wants to send you files").waitFor();
              await card.getByText(/^Sender verification code: \d{3} \d{3}$/).waitFor();
              const inbox = join(folder.root, "my-inbox");
              await card.getByRole("textbox", { name: "Save to folder" }).fill(inbox);
              await card.getByLabel("Always allow this device (settings can revoke later)").check();
              await shot(page, "offer");
              await card.getByRole("button", { name: "Accept" }).click();
              await device.event("jobUpdated", ({ job }) => job.id === session.id && job.status === "completed");
              await waitFor(async () => (await readFile(join(inbox, "report.txt"), "utf8").catch(() => "")) === report, "the file in the typed folder");

              // Allowed once, shown, and forgotten again.
              const allowed = dialog.getByTestId("nearby-allowed");
              await allowed.getByText(deviceStatus.deviceId).waitFor();
              assert.deepEqual((await invoke(page, "get_settings", {})).nearbyTransfer.allowedDevices, [deviceStatus.deviceId]);
              await dialog.locator('[data-nearby-job][data-status="completed"]', { hasText: "Receiving from Workshop PC" }).waitFor();
              await allowed.scrollIntoViewIfNeeded();
              await shot(page, "transfers");
              await allowed.getByRole("button", { name: "Forget" }).click();
              await allowed.waitFor({ state: "detached" });
              const allowedNow = async () => (await invoke(page, "get_settings", {})).nearbyTransfer.allowedDevices;
              await waitFor(async () => (await allowedNow()).length === 0, "the forgotten device to leave the settings");

              // The Job Center lists both jobs in its nearby section.
              await dialog.getByRole("button", { name: "Close", exact: true }).click();
              await page.getByRole("button", { name: "More actions" }).click();
              await page.getByRole("menuitem", { name: /^Open Job Center/ }).click();
              const section = page.getByTestId("job-center-nearby");
              await section.locator('[data-nearby-job][data-status="completed"]', { hasText: "Receiving from Workshop PC" }).waitFor();
              await section.locator('[data-nearby-job][data-status="completed"]', { hasText: "Sending to Workshop PC" }).waitFor();
              await shot(page, "job-center");

              // Settings > Nearby Transfer: where received files go, this device's id, nobody allowed.
              await page.getByRole("dialog", { name: "Job Center" }).getByRole("button", { name: "Close dialog" }).click();
              await page.getByTestId("command-bar").getByRole("button", { name: "Settings", exact: true }).click();
              const settings = page.getByRole("dialog", { name: "Settings" });
              await settings.getByRole("navigation", { name: "Settings sections" }).getByRole("button", { name: "Nearby Transfer" }).click();
              const nearbyPage = settings.getByTestId("nearby-settings");
              await nearbyPage.getByText(`Device id: ${hostStatus.deviceId}`).waitFor();
              await nearbyPage.getByText("No devices are allowed automatically.").waitFor();
              await nearbyPage.getByText(spaced((await invoke(page, "get_nearby_status", {})).pairingCode)).waitFor();
              await nearbyPage.getByRole("combobox", { name: "Save received files to" }).click();
              await page.getByRole("option", { name: "Documents" }).click();
              await waitFor(async () => (await invoke(page, "get_settings", {})).nearbyTransfer.saveTo === "documents", "the new folder for received files");
              await shot(page, "settings");

              // Quick Look's button sends the item it shows.
              await settings.getByRole("button", { name: "Close", exact: true }).click();
              await page.locator('[data-testid="details-view"] [data-entry-id]', { hasText: "report.txt" }).click();
              await page.keyboard.press("Space");
              const look = page.getByRole("dialog", { name: "Quick Look" });
              await look.getByRole("button", { name: "Nearby Transfer" }).waitFor();
              await shot(page, "quick-look");
              await look.getByRole("button", { name: "Nearby Transfer" }).click();
              await page.getByRole("dialog", { name: "Nearby Transfer" }).getByText("1 item selected: report.txt").waitFor();
            },
            { viewport: VIEWPORT, colorScheme },
            [folder.root],
          );
        });
      } finally {
        await folder.remove();
      }
    });
  }
});
