// Nearby records for the tests: a waiting send job, a device on protocol 1, a one-file offer, and
// the status of this device, unless told otherwise.

import type { DiscoveredDevice, IncomingOffer, NearbyStatus, NearbyTransferJob } from "../ipc/generated/records";

export function nearbyJob(fields: Partial<NearbyTransferJob> = {}): NearbyTransferJob {
  return {
    id: "job-1",
    direction: "send",
    peerDeviceId: "peer-1",
    peerName: "Laptop",
    status: "waiting",
    phase: "pairing",
    totalBytes: 100,
    transferredBytes: 0,
    totalItems: 1,
    completedItems: 0,
    currentItem: null,
    destination: null,
    error: null,
    errorCode: null,
    paused: false,
    createdMs: 1000,
    updatedMs: 1000,
    ...fields,
  };
}

export const device = (fields: Partial<DiscoveredDevice> = {}): DiscoveredDevice => ({
  deviceId: "peer-1",
  name: "Laptop",
  platform: "linux",
  address: "192.168.1.20",
  port: 47824,
  protocolVersion: 1,
  ...fields,
});

export const offer = (fields: Partial<IncomingOffer> = {}): IncomingOffer => ({
  pairingId: "pair-1",
  senderDeviceId: "sender-1",
  senderName: "Phone",
  senderPlatform: "linux",
  senderCode: "654321",
  itemCount: 1,
  totalBytes: 2048,
  entries: [{ relativePath: "photo.jpg", isDir: false, size: 2048 }],
  defaultDestination: "/home/me/Downloads",
  createdMs: 1000,
  ...fields,
});

export const nearbyStatus = (fields: Partial<NearbyStatus> = {}): NearbyStatus => ({
  deviceId: "self-1",
  deviceName: "Desk",
  discoverable: true,
  pairingCode: "123456",
  discoveryPort: 47823,
  transferPort: 47824,
  defaultDestination: "/home/me/Downloads",
  allowedDeviceIds: [],
  ...fields,
});
