// The window's nearby transfer: this device's status, the devices a search found, the jobs in
// both directions, the offers waiting for an answer, the send waiting for the receiver's code,
// and whether the dialog is open. Every change of the back end arrives through handleEvent;
// the settings are changed through the settings store, reached through the port the window
// connects, so no other key of the record is lost.

import { create } from "zustand";
import { api } from "../ipc/api";
import { normalizeError, type ErrorRecord } from "../ipc/errors";
import type { DiscoveredDevice, IncomingOffer, NearbySendSession, NearbyStatus, NearbyTransferJob, Settings } from "../ipc/generated/records";
import { notices } from "../services/notices";
import { shownSettings } from "../services/shownSettings";
import { isFinalStatus, mergeJobs, NEARBY_PROTOCOL, replacesJob, type NearbyEvent } from "./nearbyRules";

/** What the store needs of the settings store. */
interface NearbySettingsPort {
  refresh: () => Promise<void>;
  mutate: (edit: (draft: Settings) => void) => Promise<boolean>;
}

let settingsPort: NearbySettingsPort = { refresh: async () => undefined, mutate: async () => false };

/** The window connects its settings store once it starts. */
export function connectNearbySettings(port: NearbySettingsPort): void {
  settingsPort = port;
}

interface NearbyState {
  status: NearbyStatus | null;
  devices: DiscoveredDevice[];
  discovering: boolean;
  discoverError: ErrorRecord | null;
  jobs: NearbyTransferJob[];
  offers: IncomingOffer[];
  senderSession: NearbySendSession | null;
  senderError: ErrorRecord | null;
  /** The send whose code was confirmed from this window: its pairing failure shows here too. */
  confirmedSend: string | null;
  sendPaths: string[];
  panelOpen: boolean;
  openPanel: (paths?: readonly string[]) => void;
  closePanel: () => void;
  setSendPaths: (paths: readonly string[]) => void;
  refreshStatus: () => Promise<void>;
  loadJobs: () => Promise<void>;
  discover: () => Promise<void>;
  startSend: (device: DiscoveredDevice, paths: readonly string[]) => Promise<boolean>;
  confirmCode: (code: string) => Promise<boolean>;
  cancelSender: () => Promise<void>;
  respondOffer: (offer: IncomingOffer, accept: boolean, destination?: string, alwaysAllow?: boolean) => Promise<boolean>;
  pauseJob: (id: string, paused: boolean) => Promise<void>;
  cancelJob: (id: string) => Promise<void>;
  forgetAllowedDevice: (id: string) => Promise<void>;
  handleEvent: (event: NearbyEvent) => void;
}

const failure = (code: string, message: string): ErrorRecord => ({ code, message, retryable: false });
const toast = (error: unknown) => notices.getState().pushError(normalizeError(error));

/** The back end's own refusals, so a device refused here reads as one refused there. */
function refusal(device: DiscoveredDevice, ownId: string | undefined, paths: readonly string[]): ErrorRecord | null {
  if (ownId !== undefined && device.deviceId === ownId) return failure("INVALID_INPUT", "You cannot send files to this device.");
  if (device.protocolVersion !== NEARBY_PROTOCOL) return failure("PROTOCOL_MISMATCH", "The other device uses an incompatible Nearby Transfer version.");
  if (paths.length === 0) return failure("INVALID_INPUT", "Select at least one file or folder to send.");
  return null;
}

export const useNearbyStore = create<NearbyState>((set, get) => ({
  status: null,
  devices: [],
  discovering: false,
  discoverError: null,
  jobs: [],
  offers: [],
  senderSession: null,
  senderError: null,
  confirmedSend: null,
  sendPaths: [],
  panelOpen: false,
  openPanel: (paths) => {
    const opening = !get().panelOpen;
    set({ panelOpen: true, senderError: null, ...(paths ? { sendPaths: [...paths] } : {}) });
    void get().refreshStatus();
    if (opening) void get().discover();
  },
  closePanel: () => set({ panelOpen: false }),
  setSendPaths: (paths) => set({ sendPaths: [...paths] }),
  refreshStatus: async () => {
    try {
      set({ status: await api.get_nearby_status() });
    } catch {
      // The last status stays shown.
    }
  },
  loadJobs: async () => {
    try {
      const listed = await api.list_nearby_transfers();
      set({ jobs: mergeJobs(get().jobs, listed) });
    } catch {
      // The jobs shown stay.
    }
  },
  discover: async () => {
    set({ discovering: true, discoverError: null });
    try {
      set({ devices: await api.discover_nearby_devices({}), discovering: false });
    } catch (error) {
      set({ discoverError: normalizeError(error), discovering: false });
    }
  },
  startSend: async (device, paths) => {
    const refused = refusal(device, get().status?.deviceId, paths);
    if (refused) {
      set({ senderError: refused });
      return false;
    }
    try {
      const session = await api.start_nearby_send({ request: { target: device, paths: [...paths] } });
      set({ senderSession: session, senderError: null });
      void get().loadJobs();
      return true;
    } catch (error) {
      set({ senderError: normalizeError(error) });
      toast(error);
      return false;
    }
  },
  confirmCode: async (code) => {
    const session = get().senderSession;
    if (!session) return false;
    let confirmed = true;
    // Marked before the call: the send job's failure may arrive before the answer does.
    set({ confirmedSend: session.id });
    try {
      await api.confirm_nearby_pairing({ sessionId: session.id, code });
      set({ senderSession: null });
    } catch (error) {
      confirmed = false;
      set({ senderSession: null, senderError: normalizeError(error), confirmedSend: null });
    }
    await get().loadJobs();
    return confirmed;
  },
  cancelSender: async () => {
    const session = get().senderSession;
    if (!session) return;
    try {
      await api.cancel_nearby_transfer({ jobId: session.id });
      set({ senderSession: null });
      await get().loadJobs();
    } catch (error) {
      toast(error);
    }
  },
  respondOffer: async (offer, accept, destination, alwaysAllow) => {
    try {
      await api.respond_nearby_offer({
        pairingId: offer.pairingId,
        accept,
        destination: destination ?? null,
        alwaysAllow: alwaysAllow ?? false,
        senderDeviceId: offer.senderDeviceId,
      });
    } catch (error) {
      toast(error);
      return false;
    }
    set({ offers: get().offers.filter((item) => item.pairingId !== offer.pairingId) });
    if (accept && alwaysAllow) {
      // The back end has written the id already; the record is read again so it is not written twice.
      await settingsPort.refresh();
      const allowed = shownSettings()?.nearbyTransfer.allowedDevices;
      if (allowed && !allowed.includes(offer.senderDeviceId))
        await settingsPort.mutate((draft) => void draft.nearbyTransfer.allowedDevices.push(offer.senderDeviceId));
      await get().refreshStatus();
    }
    await get().loadJobs();
    return true;
  },
  pauseJob: async (id, paused) => {
    try {
      await api.pause_nearby_transfer({ jobId: id, paused });
    } catch (error) {
      toast(error);
    }
    await get().loadJobs();
  },
  cancelJob: async (id) => {
    try {
      await api.cancel_nearby_transfer({ jobId: id });
    } catch (error) {
      toast(error);
    }
    await get().loadJobs();
  },
  forgetAllowedDevice: async (id) => {
    if (!shownSettings()) return;
    await settingsPort.mutate((draft) => {
      draft.nearbyTransfer.allowedDevices = draft.nearbyTransfer.allowedDevices.filter((allowed) => allowed !== id);
    });
    await get().refreshStatus();
  },
  handleEvent: (event) => {
    switch (event.kind) {
      case "jobUpdated":
        return jobUpdated(event.job);
      case "incomingOffer": {
        const { offers } = get();
        const same = (offer: IncomingOffer) => offer.pairingId === event.offer.pairingId;
        return set({ offers: offers.some(same) ? offers.map((offer) => (same(offer) ? event.offer : offer)) : [...offers, event.offer] });
      }
      case "incomingResolved":
        return set({ offers: get().offers.filter((offer) => offer.pairingId !== event.pairingId) });
      case "alwaysAllow":
        return void get().refreshStatus();
    }
  },
}));

function jobUpdated(job: NearbyTransferJob): void {
  const state = useNearbyStore.getState();
  const before = state.jobs.find((kept) => kept.id === job.id);
  if (!replacesJob(before, job)) return;
  const jobs = mergeJobs(state.jobs, [job]);
  const update: Partial<NearbyState> = { jobs };
  if (job.id === state.confirmedSend && (isFinalStatus(job.status) || job.status === "transferring")) {
    update.confirmedSend = null;
    // A wrong code is found out by the send task, after the confirmation has succeeded.
    if (job.errorCode === "PAIRING_FAILED") update.senderError = failure("PAIRING_FAILED", job.error ?? "");
  }
  useNearbyStore.setState(update);
  // The receiver's code changes once a proof has been checked: a new receive job, or one that moved on.
  if (job.direction === "receive" && before?.status !== job.status) void state.refreshStatus();
}
