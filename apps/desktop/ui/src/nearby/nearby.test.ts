import { act } from "@testing-library/react";
import { beforeEach, describe, expect, it } from "vitest";
import { defaultSettings, lastUpdate, settingsHost } from "../features/settings/testSettings";
import type { Settings } from "../ipc/generated/records";
import { notices } from "../services/notices";
import { useSettingsStore } from "../stores/settingsStore";
import { codeReady, formatPairingCode, jobButtons, namesLine, progressPercent } from "./nearbyRules";
import { connectNearbySettings, useNearbyStore } from "./nearbyStore";
import { device, nearbyJob, nearbyStatus, offer } from "./testNearby";

const initial = useNearbyStore.getState();
const nearby = () => useNearbyStore.getState();
const session = (id: string) => ({
  id,
  receiverDeviceId: "peer-1",
  receiverName: "Laptop",
  receiverPlatform: "linux",
  itemCount: 1,
  totalBytes: 1,
  createdMs: 1,
});
const flush = () => act(async () => await new Promise((resolve) => setTimeout(resolve, 0)));

function withAllowed(ids: string[]): Settings {
  const settings = defaultSettings();
  settings.nearbyTransfer.allowedDevices = ids;
  settings.general.confirmTrash = false;
  return settings;
}

/** A back end holding the settings, whose status follows their allowed devices. */
function nearbyHost(settings: Settings) {
  const { host, state } = settingsHost(settings);
  host
    .on("get_nearby_status", () => nearbyStatus({ allowedDeviceIds: state.stored.nearbyTransfer.allowedDevices }))
    .on("list_nearby_transfers", () => [])
    .on("log_frontend_error", () => null);
  connectNearbySettings({ refresh: () => useSettingsStore.getState().refresh(), mutate: (edit) => useSettingsStore.getState().mutate(edit) });
  return { host, state };
}

beforeEach(() => useNearbyStore.setState(initial, true));

describe("the nearby rules", () => {
  it("show a code as two groups of three, anything else unchanged, none as six hyphens", () => {
    const cases: [string | null, string][] = [
      ["123456", "123 456"],
      ["12-34-56", "123 456"],
      ["12345", "12345"],
      ["", "------"],
      [null, "------"],
    ];
    for (const [code, shown] of cases) expect(formatPairingCode(code), String(code)).toBe(shown);
  });

  it("confirm a code only when exactly six digits remain", () => {
    const cases: [string, boolean][] = [
      ["123 456", true],
      ["12-34-56", true],
      ["12345", false],
      ["1234567", false],
      ["abc", false],
    ];
    for (const [typed, ready] of cases) expect(codeReady(typed), typed).toBe(ready);
  });

  it("list four names, then an ellipsis and the rest's count", () => {
    const six = ["a.txt", "Top/b.txt", "c", "d", "e", "f"];
    expect(namesLine(six, 4)).toBe("a.txt, b.txt, c, d… +2");
    expect(namesLine(six.slice(0, 4), 4)).toBe("a.txt, b.txt, c, d");
  });

  it("keep the progress within 0..100 and at 0 when nothing is to be sent", () => {
    const cases: [number, number, number][] = [
      [0, 0, 0],
      [0, 50, 0],
      [200, 50, 25],
      [3, 2, 66],
      [100, 150, 100],
    ];
    for (const [totalBytes, transferredBytes, percent] of cases) expect(progressPercent({ totalBytes, transferredBytes })).toBe(percent);
  });

  it("offer Pause or Resume while transferring or paused, Cancel until the job is over", () => {
    const cases: [string, boolean, string[]][] = [
      ["waiting", false, ["cancel"]],
      ["transferring", false, ["pause", "cancel"]],
      ["paused", true, ["resume", "cancel"]],
      ["completed", false, []],
      ["declined", false, []],
    ];
    for (const [status, paused, buttons] of cases) expect(jobButtons({ status, paused }), status).toEqual(buttons);
  });
});

describe("the nearby store", () => {
  it("refuses this device, another protocol and an empty selection with the back end's texts, before any call", async () => {
    const { host } = nearbyHost(defaultSettings());
    useNearbyStore.setState({ status: nearbyStatus() });
    const cases = [
      { target: device({ deviceId: "self-1" }), paths: ["/a"], code: "INVALID_INPUT", message: "You cannot send files to this device." },
      {
        target: device({ protocolVersion: 2 }),
        paths: ["/a"],
        code: "PROTOCOL_MISMATCH",
        message: "The other device uses an incompatible Nearby Transfer version.",
      },
      { target: device(), paths: [], code: "INVALID_INPUT", message: "Select at least one file or folder to send." },
    ];
    for (const { target, paths, code, message } of cases) {
      expect(await nearby().startSend(target, paths)).toBe(false);
      expect(nearby().senderError).toMatchObject({ code, message });
    }
    expect(host.callsOf("start_nearby_send")).toEqual([]);
  });

  it("keeps the jobs newest first, replaces a job by id but never an ended one by a running one, and keeps or drops offers by pairing id", () => {
    const { handleEvent } = nearby();
    handleEvent({ kind: "jobUpdated", job: nearbyJob({ id: "b", createdMs: 5 }) });
    handleEvent({ kind: "jobUpdated", job: nearbyJob({ id: "c", createdMs: 9 }) });
    handleEvent({ kind: "jobUpdated", job: nearbyJob({ id: "a", createdMs: 5 }) });
    handleEvent({ kind: "jobUpdated", job: nearbyJob({ id: "b", createdMs: 5, status: "completed" }) });
    handleEvent({ kind: "jobUpdated", job: nearbyJob({ id: "b", createdMs: 5, status: "transferring" }) });
    expect(nearby().jobs.map((job) => `${job.id}:${job.status}`)).toEqual(["c:waiting", "a:waiting", "b:completed"]);

    handleEvent({ kind: "incomingOffer", offer: offer({ pairingId: "p1" }) });
    handleEvent({ kind: "incomingOffer", offer: offer({ pairingId: "p2" }) });
    handleEvent({ kind: "incomingOffer", offer: offer({ pairingId: "p1", senderName: "Tablet" }) });
    expect(nearby().offers.map((item) => `${item.pairingId}:${item.senderName}`)).toEqual(["p1:Tablet", "p2:Phone"]);
    handleEvent({ kind: "incomingResolved", pairingId: "p1" });
    expect(nearby().offers.map((item) => item.pairingId)).toEqual(["p2"]);
  });

  it("shows a wrong code's failure, which the send job reports after the confirmation succeeded or before its answer", async () => {
    const { host } = nearbyHost(defaultSettings());
    host.on("confirm_nearby_pairing", () => null);
    useNearbyStore.setState({
      senderSession: session("job-1"),
    });
    expect(await nearby().confirmCode("12 34 56")).toBe(true);
    expect(host.callsOf("confirm_nearby_pairing")[0].args).toEqual({ sessionId: "job-1", code: "12 34 56" });
    expect(nearby().senderSession).toBeNull();
    const error = "The receiving device could not confirm the pairing code.";
    nearby().handleEvent({ kind: "jobUpdated", job: nearbyJob({ status: "failed", error, errorCode: "PAIRING_FAILED" }) });
    expect(nearby().senderError).toMatchObject({ code: "PAIRING_FAILED", message: error });

    // The same when the job's end arrives before the confirmation's answer.
    useNearbyStore.setState({
      senderError: null,
      senderSession: session("job-2"),
    });
    host.on("confirm_nearby_pairing", () => {
      nearby().handleEvent({ kind: "jobUpdated", job: nearbyJob({ id: "job-2", status: "failed", error, errorCode: "PAIRING_FAILED" }) });
      return null;
    });
    expect(await nearby().confirmCode("000000")).toBe(true);
    expect(nearby().senderError).toMatchObject({ code: "PAIRING_FAILED", message: error });
  });

  it("keeps a job's newer record when an older list answers after it", async () => {
    const { host } = nearbyHost(defaultSettings());
    host.on("list_nearby_transfers", () => [nearbyJob({ status: "waiting", updatedMs: 10 }), nearbyJob({ id: "other", updatedMs: 10 })]);
    nearby().handleEvent({ kind: "jobUpdated", job: nearbyJob({ status: "failed", updatedMs: 20 }) });
    await nearby().loadJobs();
    expect(nearby().jobs.map((job) => `${job.id}:${job.status}`)).toEqual(["job-1:failed", "other:waiting"]);
  });

  it("adds an always-allowed sender once, whether or not the back end has added it already", async () => {
    for (const backEndAdds of [false, true]) {
      const { host, state } = nearbyHost(withAllowed(["other"]));
      host.on("respond_nearby_offer", () => {
        if (backEndAdds) state.stored.nearbyTransfer.allowedDevices.push("sender-1");
        return null;
      });
      useNearbyStore.setState({ offers: [offer()] });
      expect(await nearby().respondOffer(offer(), true, "/in", true)).toBe(true);
      expect(host.callsOf("respond_nearby_offer")[0].args).toEqual({
        pairingId: "pair-1",
        accept: true,
        destination: "/in",
        alwaysAllow: true,
        senderDeviceId: "sender-1",
      });
      expect(nearby().offers).toEqual([]);
      expect(state.stored.nearbyTransfer.allowedDevices, String(backEndAdds)).toEqual(["other", "sender-1"]);
      expect(host.callsOf("update_settings")).toHaveLength(backEndAdds ? 0 : 1);
      // The settings write kept every other key.
      if (!backEndAdds) expect(lastUpdate(host)?.general.confirmTrash).toBe(false);
      expect(nearby().status?.allowedDeviceIds).toEqual(["other", "sender-1"]);
    }
  });

  it("keeps an offer whose answer fails and shows the back end's message", async () => {
    const { host } = nearbyHost(defaultSettings());
    host.fail("respond_nearby_offer", { code: "NOT_FOUND", message: "That incoming Nearby Transfer request is no longer waiting.", retryable: false });
    useNearbyStore.setState({ offers: [offer()] });
    expect(await nearby().respondOffer(offer(), false)).toBe(false);
    expect(host.callsOf("respond_nearby_offer")[0].args).toMatchObject({ destination: null, alwaysAllow: false });
    expect(nearby().offers).toHaveLength(1);
    expect(notices.getState().notifications[0].description).toBe("That incoming Nearby Transfer request is no longer waiting. (NOT_FOUND)");
  });

  it("forgets every occurrence of an allowed device", async () => {
    const { state } = nearbyHost(withAllowed(["x", "keep", "x"]));
    await nearby().forgetAllowedDevice("x");
    await flush();
    expect(state.stored.nearbyTransfer.allowedDevices).toEqual(["keep"]);
    expect(nearby().status?.allowedDeviceIds).toEqual(["keep"]);
  });

  it("opens on the paths given, clears the last failure, and searches once when it opens", async () => {
    const { host } = nearbyHost(defaultSettings());
    host.on("discover_nearby_devices", () => [device()]);
    useNearbyStore.setState({ senderError: { code: "X", message: "old", retryable: false } });
    nearby().openPanel(["/a", "/b"]);
    nearby().openPanel();
    await flush();
    expect(nearby()).toMatchObject({ panelOpen: true, senderError: null, sendPaths: ["/a", "/b"], discovering: false, devices: [device()] });
    expect(host.callsOf("discover_nearby_devices")).toHaveLength(1);
    expect(host.callsOf("get_nearby_status")).toHaveLength(2);
  });
});
