// Settings > Nearby Transfer: visibility and name as in the dialog, where received files go,
// the pairing code, this device's id, the local-network note and the allowed devices.

import type { ReactNode } from "react";
import { translate } from "../../i18n/translate";
import { useNearbyStore } from "../../nearby/nearbyStore";
import { formatPairingCode } from "../../nearby/nearbyRules";
import { useSettingsStore } from "../../stores/settingsStore";
import { Select } from "../../ui/Select";
import { AllowedList } from "./NearbyDialog";
import { DeviceNameField, DiscoverableSwitch, LocalNetworkNote } from "./VisibilityControls";

const SAVE_TO = ["downloads", "documents", "desktop", "ask"] as const;

const text = (key: string, values?: Record<string, unknown>) => translate(`settings.nearby.${key}`, values);

function Box({ children }: { children: ReactNode }) {
  return <div className="flex flex-col gap-3 rounded-lg border border-border-subtle bg-surface px-3.5 py-3">{children}</div>;
}

export function NearbySettingsPage() {
  const nearby = useSettingsStore((state) => state.settings?.nearbyTransfer);
  const status = useNearbyStore((state) => state.status);
  if (!nearby) return null;
  const setSaveTo = (value: string) =>
    void useSettingsStore
      .getState()
      .mutate((draft) => void (draft.nearbyTransfer.saveTo = value))
      .then(() => useNearbyStore.getState().refreshStatus());
  return (
    <div className="flex flex-col gap-5" data-testid="nearby-settings">
      <Box>
        <DiscoverableSwitch />
        <DeviceNameField />
      </Box>
      <Box>
        <div className="w-72">
          <Select label={text("saveTo")} value={nearby.saveTo} options={SAVE_TO.map((value) => ({ value, label: text(value) }))} onValueChange={setSaveTo} />
        </div>
        {nearby.discoverable && (
          <div className="flex items-baseline gap-2 text-md text-secondary">
            {text("pairingCode")}
            <span className="font-mono text-lg font-semibold tracking-wider text-primary tabular-nums">{formatPairingCode(status?.pairingCode)}</span>
          </div>
        )}
        <div className="font-mono text-sm break-all text-secondary">{text("deviceId", { id: nearby.deviceId || status?.deviceId || "—" })}</div>
      </Box>
      <LocalNetworkNote />
      <section className="flex flex-col gap-2">
        <h3 className="text-sm font-semibold tracking-wide text-secondary">{translate("nearby.allowed")}</h3>
        {nearby.allowedDevices.length ? <AllowedList ids={nearby.allowedDevices} /> : <p className="text-md text-tertiary">{text("noAllowed")}</p>}
      </section>
    </div>
  );
}
