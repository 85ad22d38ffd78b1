import { act, fireEvent, screen, within } from "@testing-library/react";
import { beforeEach, describe, expect, it } from "vitest";
import type { Settings } from "../../ipc/generated/records";
import { connectNearbySettings, useNearbyStore } from "../../nearby/nearbyStore";
import { device, nearbyJob, nearbyStatus, offer } from "../../nearby/testNearby";
import { useSettingsStore } from "../../stores/settingsStore";
import { renderInPage } from "../../test/render";
import { defaultSettings, lastUpdate, settingsHost } from "../settings/testSettings";
import { runAction } from "../../actions/registry";
import { NearbyDialog } from "./NearbyDialog";
import { NearbyHost } from "./NearbyHost";
import { NearbySettingsPage } from "./NearbySettingsPage";
import { savedName } from "./VisibilityControls";

const initial = useNearbyStore.getState();
const flush = () => act(async () => await new Promise((resolve) => setTimeout(resolve, 0)));
const session = { id: "job-1", receiverDeviceId: "peer-1", receiverName: "Laptop", receiverPlatform: "linux", itemCount: 2, totalBytes: 10, createdMs: 1 };

function backend(edit: (settings: Settings) => void = () => undefined) {
  const settings = defaultSettings();
  settings.nearbyTransfer.discoverable = true;
  edit(settings);
  const { host, state } = settingsHost(settings);
  host
    .on("get_nearby_status", () => nearbyStatus())
    .on("list_nearby_transfers", () => [])
    .on("log_frontend_error", () => null);
  connectNearbySettings({ refresh: () => useSettingsStore.getState().refresh(), mutate: (change) => useSettingsStore.getState().mutate(change) });
  return { host, state };
}

beforeEach(() => useNearbyStore.setState({ ...initial, panelOpen: true, status: nearbyStatus() }, true));

describe("the Nearby Transfer dialog", () => {
  it("shows the formatted code and confirms a typed code only with six digits", async () => {
    const { host } = backend();
    host.on("confirm_nearby_pairing", () => null);
    useNearbyStore.setState({ senderSession: session });
    renderInPage(<NearbyDialog />);
    expect(screen.getByTestId("nearby-pairing-code").textContent).toBe("123 456");
    const pairing = screen.getByTestId("nearby-sender");
    expect(within(pairing).getByText("Pair with Laptop")).toBeTruthy();
    const field = within(pairing).getByLabelText("Pairing code");
    const confirm = within(pairing).getByRole("button", { name: "Confirm code" });
    for (const [typed, enabled] of [
      ["12345", false],
      ["1234567", false],
      ["12-34-56", true],
      ["123 456", true],
    ] as const) {
      fireEvent.change(field, { target: { value: typed } });
      expect(confirm.hasAttribute("disabled"), typed).toBe(!enabled);
    }
    fireEvent.click(confirm);
    await flush();
    expect(host.callsOf("confirm_nearby_pairing")[0].args).toEqual({ sessionId: "job-1", code: "123 456" });
    expect(screen.queryByTestId("nearby-sender")).toBeNull();
  });

  it("lists a newer device with the update note and a disabled Send, and sends to a usable one", async () => {
    const { host } = backend();
    host.on("start_nearby_send", () => session);
    useNearbyStore.setState({
      devices: [device({ deviceId: "new", name: "Newer", protocolVersion: 2 }), device({ deviceId: "self-1", name: "Me" }), device()],
      sendPaths: ["/home/me/a.txt", "/home/me/b.txt"],
    });
    renderInPage(<NearbyDialog />);
    const row = (id: string) => document.querySelector(`[data-device="${id}"]`) as HTMLElement;
    expect(within(row("new")).getByText("Update Tervane on this device to send")).toBeTruthy();
    expect(within(row("new")).getByRole("button", { name: "Send" }).hasAttribute("disabled")).toBe(true);
    expect(within(row("new")).getByRole("button", { name: "Send" }).parentElement?.title).toBe("Update Tervane on this device to send");
    expect(within(row("self-1")).getByRole("button", { name: "Send" }).parentElement?.title).toBe("This is your own device");
    expect(within(row("peer-1")).getByText("linux · 192.168.1.20:47824")).toBeTruthy();
    expect(screen.getByTestId("nearby-send-paths").textContent).toBe("2 items selected: a.txt, b.txt");
    fireEvent.click(within(row("peer-1")).getByRole("button", { name: "Send" }));
    await flush();
    expect(host.callsOf("start_nearby_send")[0].args).toEqual({ request: { target: device(), paths: ["/home/me/a.txt", "/home/me/b.txt"] } });
    expect(screen.getByText("Pair with Laptop")).toBeTruthy();
    expect(within(row("peer-1")).getByRole("button", { name: "Send" }).hasAttribute("disabled")).toBe(true);
  });

  it("shows an offer with the sender's code and accepts it into the typed folder, always allowed", async () => {
    const { host } = backend();
    host.on("respond_nearby_offer", () => null);
    const entries = ["a", "b", "c", "d", "e", "f"].map((name) => ({ relativePath: `Pics/${name}.jpg`, isDir: false, size: 1 }));
    useNearbyStore.setState({ offers: [offer({ entries, itemCount: 6 })] });
    renderInPage(<NearbyDialog />);
    const card = screen.getByTestId("nearby-offers");
    expect(within(card).getByText("Phone wants to send you files")).toBeTruthy();
    expect(within(card).getByText("6 items · 2 kB · from linux")).toBeTruthy();
    expect(within(card).getByText("Sender verification code: 654 321")).toBeTruthy();
    expect(within(card).getByText("a.jpg, b.jpg, c.jpg, d.jpg… +2")).toBeTruthy();
    fireEvent.change(within(card).getByLabelText("Save to folder"), { target: { value: "/home/me/In" } });
    fireEvent.click(within(card).getByLabelText("Always allow this device (settings can revoke later)"));
    fireEvent.click(within(card).getByRole("button", { name: "Accept" }));
    await flush();
    expect(host.callsOf("respond_nearby_offer")[0].args).toEqual({
      pairingId: "pair-1",
      accept: true,
      destination: "/home/me/In",
      alwaysAllow: true,
      senderDeviceId: "sender-1",
    });
    expect(screen.queryByTestId("nearby-offers")).toBeNull();
    expect(within(screen.getByTestId("nearby-allowed")).getByText("sender-1")).toBeTruthy();
  });

  it("shows each job with its status, progress and the buttons its status allows", async () => {
    const { host } = backend();
    host.on("pause_nearby_transfer", () => null);
    useNearbyStore.setState({
      jobs: [
        nearbyJob({ id: "run", status: "transferring", phase: "sending", totalBytes: 200, transferredBytes: 50, currentItem: "Pics/a.jpg" }),
        nearbyJob({
          id: "in",
          direction: "receive",
          peerName: "Phone",
          status: "failed",
          destination: "/home/me/In",
          error: "The connection was interrupted.",
        }),
      ],
    });
    renderInPage(<NearbyDialog />);
    const card = (id: string) => document.querySelector(`[data-nearby-job="${id}"]`) as HTMLElement;
    expect(within(card("run")).getByText("Sending to Laptop")).toBeTruthy();
    expect(within(card("run")).getByText("Transferring")).toBeTruthy();
    expect(within(card("run")).getByRole("progressbar", { name: "Transfer progress with Laptop" }).getAttribute("aria-valuenow")).toBe("25");
    expect(within(card("in")).getByText("Destination: /home/me/In")).toBeTruthy();
    expect(within(card("in")).getByRole("alert").textContent).toBe("The connection was interrupted.");
    expect(within(card("in")).queryAllByRole("button")).toEqual([]);
    fireEvent.click(within(card("run")).getByRole("button", { name: "Pause" }));
    await flush();
    expect(host.callsOf("pause_nearby_transfer")[0].args).toEqual({ jobId: "run", paused: true });
  });

  it("writes the switch and the trimmed name through the settings, and hints while hidden", async () => {
    const { host, state } = backend((settings) => (settings.nearbyTransfer.discoverable = false));
    renderInPage(<NearbyDialog />);
    expect(screen.getByText(/Sending still works while Discoverable is off/)).toBeTruthy();
    const save = screen.getByRole("button", { name: "Save name" });
    expect(save.hasAttribute("disabled")).toBe(true);
    fireEvent.change(screen.getByLabelText("Device display name"), { target: { value: "  Studio  " } });
    fireEvent.click(save);
    await flush();
    expect(state.stored.nearbyTransfer.deviceName).toBe("Studio");
    fireEvent.click(screen.getByRole("switch", { name: /Discoverable on local network/ }));
    await flush();
    expect(lastUpdate(host)?.nearbyTransfer).toMatchObject({ discoverable: true, deviceName: "Studio" });
    expect(screen.getByTestId("nearby-pairing-code").textContent).toBe("123 456");
    expect(savedName(` ${"n".repeat(100)} `)).toHaveLength(80);
  });
});

describe("the window's nearby pieces", () => {
  it("open the dialog on the chosen items only, and take events from the back end and the window", async () => {
    const { host } = backend();
    host.on("discover_nearby_devices", () => []);
    useNearbyStore.setState({ panelOpen: false });
    renderInPage(<NearbyHost />);
    await flush();
    expect(host.callsOf("list_nearby_transfers")).toHaveLength(1);
    runAction("sendNearby", { tabId: "tab-1", paths: [] });
    await flush();
    expect(useNearbyStore.getState().panelOpen).toBe(false);
    runAction("sendNearby", { tabId: "tab-1", paths: ["/home/me/a.txt"] });
    await flush();
    expect(useNearbyStore.getState()).toMatchObject({ panelOpen: true, sendPaths: ["/home/me/a.txt"] });
    act(() => host.emit("nearby-event", { kind: "incomingOffer", offer: offer() }));
    expect(screen.getByText("Phone wants to send you files")).toBeTruthy();
    act(() => void window.dispatchEvent(new CustomEvent("tervane-nearby-event", { detail: { kind: "incomingResolved", pairingId: "pair-1" } })));
    expect(screen.queryByText("Phone wants to send you files")).toBeNull();
  });
});

describe("Settings > Nearby Transfer", () => {
  it("shows the device id and the code, and forgets allowed devices", async () => {
    const { state } = backend((settings) => {
      settings.nearbyTransfer.deviceId = "device-77";
      settings.nearbyTransfer.allowedDevices = ["peer-9"];
    });
    renderInPage(<NearbySettingsPage />);
    expect(screen.getByText("Device id: device-77")).toBeTruthy();
    expect(screen.getByText("123 456")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Forget" }));
    await flush();
    expect(state.stored.nearbyTransfer.allowedDevices).toEqual([]);
    expect(screen.getByText("No devices are allowed automatically.")).toBeTruthy();
  });
});
