// The Nearby Transfer dialog, top to bottom: the local-network note, this device's visibility
// and pairing code, the send waiting for the receiver's code, a pairing failure, the offers
// waiting for an answer, the devices to send to, the transfers and the allowed devices.

import { useEffect, useState, type ReactNode } from "react";
import { announce } from "../feedback";
import { formatBytes, translateCount } from "../../i18n/format";
import { translate } from "../../i18n/translate";
import type { DiscoveredDevice, IncomingOffer } from "../../ipc/generated/records";
import { useNearbyStore } from "../../nearby/nearbyStore";
import { allowedDevices, codeReady, formatPairingCode, namesLine, NEARBY_PROTOCOL } from "../../nearby/nearbyRules";
import { notices } from "../../services/notices";
import { useSettingsStore } from "../../stores/settingsStore";
import { Button } from "../../ui/Button";
import { Callout } from "../../ui/Callout";
import { Checkbox } from "../../ui/Checkbox";
import { Dialog } from "../../ui/Dialog";
import { SpinnerRing } from "../../ui/Feedback";
import { TextField } from "../../ui/TextField";
import { useActiveTab } from "../../views/navigation";
import { NearbyJobList } from "./NearbyJobList";
import { DeviceNameField, DiscoverableSwitch, LocalNetworkNote } from "./VisibilityControls";

const STATUS_REFRESH_MS = 5000;
const NAME_SAVED_MS = 2000;
const OFFER_NAMES = 4;
const SEND_NAMES = 3;
const CODE_FIELD_LIMIT = 8;

function Section({ title, children, testId }: { title: string; children: ReactNode; testId?: string }) {
  return (
    <section className="flex flex-col gap-2" data-testid={testId}>
      <h3 className="text-sm font-semibold tracking-wide text-secondary">{title}</h3>
      {children}
    </section>
  );
}

/** The receiver's code changes after each checked proof, wrong ones included: read again while shown. */
function useStatusWhileDiscoverable(discoverable: boolean) {
  useEffect(() => {
    if (!discoverable) return;
    const timer = setInterval(() => void useNearbyStore.getState().refreshStatus(), STATUS_REFRESH_MS);
    return () => clearInterval(timer);
  }, [discoverable]);
}

function nameSaved() {
  const text = translate("nearby.nameSaved");
  notices.getState().push({ title: text, tone: "info", durationMs: NAME_SAVED_MS });
  announce(text);
}

function Visibility() {
  const discoverable = useSettingsStore((state) => state.settings?.nearbyTransfer.discoverable === true);
  const status = useNearbyStore((state) => state.status);
  useStatusWhileDiscoverable(discoverable);
  return (
    <Section title={translate("nearby.visibility")}>
      <div className="flex flex-col gap-3 rounded-md border border-border-subtle bg-surface px-3 py-3">
        <DiscoverableSwitch />
        <DeviceNameField onSaved={nameSaved} />
        <div className="text-md text-secondary">
          {translate("nearby.deviceLabel")} <span className="font-medium text-primary">{status?.deviceName || "—"}</span>
        </div>
        {discoverable ? (
          <div className="flex flex-col gap-0.5">
            <div className="flex items-baseline gap-2 text-md text-secondary">
              {translate("nearby.pairingCode")}
              <span className="font-mono text-xl font-semibold tracking-wider text-primary tabular-nums" data-testid="nearby-pairing-code">
                {formatPairingCode(status?.pairingCode)}
              </span>
            </div>
            <p className="text-sm text-tertiary">{translate("nearby.pairingHint")}</p>
          </div>
        ) : (
          <p className="text-sm text-tertiary">{translate("nearby.hiddenHint")}</p>
        )}
      </div>
    </Section>
  );
}

function SenderPairing() {
  const session = useNearbyStore((state) => state.senderSession);
  const [code, setCode] = useState("");
  if (!session) return null;
  const submit = async () => {
    if (await useNearbyStore.getState().confirmCode(code)) setCode("");
  };
  return (
    <Section title={translate("nearby.pairWith", { name: session.receiverName })} testId="nearby-sender">
      <form
        className="flex flex-col gap-2 rounded-md border border-accent bg-accent-soft px-3 py-3"
        onSubmit={(event) => {
          event.preventDefault();
          if (codeReady(code)) void submit();
        }}
      >
        <p className="text-md text-secondary">{translateCount("nearby.senderHint", session.itemCount)}</p>
        <div className="flex items-end gap-2">
          <div className="w-44">
            <TextField
              label={translate("nearby.codeField")}
              value={code}
              inputMode="numeric"
              autoComplete="one-time-code"
              placeholder="123 456"
              maxLength={CODE_FIELD_LIMIT}
              className="font-mono tracking-wider"
              onChange={(event) => setCode(event.target.value)}
            />
          </div>
          <Button type="submit" variant="primary" disabled={!codeReady(code)}>
            {translate("nearby.confirmCode")}
          </Button>
          <Button onClick={() => void useNearbyStore.getState().cancelSender()}>{translate("nearby.cancel")}</Button>
        </div>
      </form>
    </Section>
  );
}

function SenderError() {
  const error = useNearbyStore((state) => state.senderError);
  if (!error) return null;
  return (
    <Callout tone="danger" title={translate("nearby.pairingFailed")}>
      {error.message}
    </Callout>
  );
}

function OfferCard({ offer }: { offer: IncomingOffer }) {
  const [destination, setDestination] = useState(offer.defaultDestination);
  const [always, setAlways] = useState(false);
  const store = useNearbyStore.getState();
  return (
    <li className="flex flex-col gap-2 rounded-md border border-border-subtle bg-surface px-3 py-3" data-offer={offer.pairingId}>
      <div className="flex flex-wrap items-center justify-between gap-x-4 gap-y-1">
        <div className="font-medium text-primary">{translate("nearby.offerTitle", { name: offer.senderName })}</div>
        <div className="rounded-md bg-subtle px-2 py-0.5 font-mono text-sm text-primary" data-testid="nearby-sender-code">
          {translate("nearby.senderCode", { code: formatPairingCode(offer.senderCode) })}
        </div>
      </div>
      <div className="text-sm text-secondary">
        {translateCount("nearby.offerSummary", offer.itemCount, { size: formatBytes(offer.totalBytes), platform: offer.senderPlatform })}
      </div>
      <div className="truncate text-sm text-tertiary">
        {namesLine(
          offer.entries.map((entry) => entry.relativePath),
          OFFER_NAMES,
        )}
      </div>
      <TextField label={translate("nearby.saveToFolder")} value={destination} onChange={(event) => setDestination(event.target.value)} />
      <Checkbox label={translate("nearby.alwaysAllow")} checked={always} onCheckedChange={setAlways} />
      <div className="flex justify-end gap-2">
        <Button onClick={() => void store.respondOffer(offer, false)}>{translate("nearby.decline")}</Button>
        <Button variant="primary" onClick={() => void store.respondOffer(offer, true, destination, always)}>
          {translate("nearby.accept")}
        </Button>
      </div>
    </li>
  );
}

function Offers() {
  const offers = useNearbyStore((state) => state.offers);
  if (offers.length === 0) return null;
  return (
    <Section title={translate("nearby.incoming")} testId="nearby-offers">
      <ul className="flex flex-col gap-2">
        {offers.map((offer) => (
          <OfferCard key={offer.pairingId} offer={offer} />
        ))}
      </ul>
    </Section>
  );
}

/** Why Send is disabled for a device, when the reason has a text. */
function sendBlock(device: DiscoveredDevice, ownId: string | undefined, paths: readonly string[]): string | undefined {
  if (device.deviceId === ownId) return translate("nearby.ownDevice");
  if (device.protocolVersion !== NEARBY_PROTOCOL) return translate("nearby.updateToSend");
  if (paths.length === 0) return translate("nearby.noItemsSelected");
  return undefined;
}

function DeviceRow({ device }: { device: DiscoveredDevice }) {
  const ownId = useNearbyStore((state) => state.status?.deviceId);
  const paths = useNearbyStore((state) => state.sendPaths);
  const busy = useNearbyStore((state) => state.senderSession !== null || state.discovering);
  const reason = sendBlock(device, ownId, paths);
  return (
    <li className="flex items-center gap-3 px-3 py-2" data-device={device.deviceId}>
      <div className="min-w-0 flex-1">
        <div className="truncate font-medium text-primary">{device.name}</div>
        <div className="truncate text-sm text-tertiary">{`${device.platform} · ${device.address}:${device.port}`}</div>
        {device.protocolVersion !== NEARBY_PROTOCOL && <div className="text-sm text-warning">{translate("nearby.updateToSend")}</div>}
      </div>
      <span title={reason}>
        <Button size="sm" variant="primary" disabled={reason !== undefined || busy} onClick={() => void useNearbyStore.getState().startSend(device, paths)}>
          {translate("nearby.send")}
        </Button>
      </span>
    </li>
  );
}

function Devices() {
  const devices = useNearbyStore((state) => state.devices);
  const discovering = useNearbyStore((state) => state.discovering);
  if (devices.length === 0) return <p className="text-md text-tertiary">{translate(discovering ? "nearby.discovering" : "nearby.noDevices")}</p>;
  return (
    <ul aria-label={translate("nearby.devices")} className="flex flex-col divide-y divide-border-subtle rounded-md border border-border-subtle bg-surface">
      {devices.map((device) => (
        <DeviceRow key={device.deviceId} device={device} />
      ))}
    </ul>
  );
}

function SendSection() {
  const paths = useNearbyStore((state) => state.sendPaths);
  const discovering = useNearbyStore((state) => state.discovering);
  const discoverError = useNearbyStore((state) => state.discoverError);
  const selection = useActiveTab()?.selection ?? [];
  const store = useNearbyStore.getState();
  return (
    <Section title={translate("nearby.sendTitle")} testId="nearby-send">
      <div className="flex flex-wrap items-center gap-2">
        <Button size="sm" disabled={selection.length === 0} onClick={() => store.setSendPaths(selection)}>
          {translate("nearby.useSelection")}
        </Button>
        <Button size="sm" disabled={discovering} onClick={() => void store.discover()}>
          {discovering && <SpinnerRing />}
          {translate("nearby.refreshDevices")}
        </Button>
      </div>
      <p className="truncate text-md text-secondary" data-testid="nearby-send-paths">
        {paths.length ? `${translateCount("nearby.selected", paths.length)}: ${namesLine(paths, SEND_NAMES)}` : translate("nearby.noItemsSelected")}
      </p>
      {discoverError && <p className="text-sm text-danger">{discoverError.message}</p>}
      <Devices />
    </Section>
  );
}

function AllowedDevices() {
  const settings = useSettingsStore((state) => state.settings);
  const status = useNearbyStore((state) => state.status);
  const allowed = allowedDevices(settings, status);
  if (allowed.length === 0) return null;
  return (
    <Section title={translate("nearby.allowed")} testId="nearby-allowed">
      <AllowedList ids={allowed} />
    </Section>
  );
}

export function AllowedList({ ids }: { ids: readonly string[] }) {
  return (
    <ul className="flex flex-col divide-y divide-border-subtle rounded-md border border-border-subtle bg-surface">
      {ids.map((id, index) => (
        <li key={`${id}-${index}`} className="flex items-center gap-3 px-3 py-1.5">
          <span className="min-w-0 flex-1 truncate font-mono text-sm text-primary">{id}</span>
          <Button size="sm" variant="ghost" onClick={() => void useNearbyStore.getState().forgetAllowedDevice(id)}>
            {translate("nearby.forget")}
          </Button>
        </li>
      ))}
    </ul>
  );
}

function Footer() {
  return (
    <div className="flex w-full items-center gap-3">
      <span className="flex-1 text-sm text-tertiary">{translate("nearby.settingsHint")}</span>
      <Button variant="primary" onClick={() => useNearbyStore.getState().closePanel()}>
        {translate("nearby.close")}
      </Button>
    </div>
  );
}

export function NearbyDialog() {
  const open = useNearbyStore((state) => state.panelOpen);
  return (
    <Dialog
      open={open}
      onOpenChange={(next) => !next && useNearbyStore.getState().closePanel()}
      title={translate("nearby.title")}
      description={translate("nearby.description")}
      size="lg"
      className="max-h-[min(820px,92vh)]"
      footer={<Footer />}
    >
      <div className="flex flex-col gap-4" data-testid="nearby-dialog">
        <LocalNetworkNote />
        <Visibility />
        <SenderPairing />
        <SenderError />
        <Offers />
        <SendSection />
        <Section title={translate("nearby.transfers")}>
          <NearbyJobList />
        </Section>
        <AllowedDevices />
      </div>
    </Dialog>
  );
}
