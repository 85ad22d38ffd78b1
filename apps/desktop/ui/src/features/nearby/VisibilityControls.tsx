// What the dialog and the settings page share: the Discoverable switch, the device name with its
// Save button, and the "Local network only" box. Each change goes through the settings store,
// then the status is read again so the name and the code shown follow.

import { useState } from "react";
import { translate } from "../../i18n/translate";
import { useNearbyStore } from "../../nearby/nearbyStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { Button } from "../../ui/Button";
import { Callout } from "../../ui/Callout";
import { Switch } from "../../ui/Switch";
import { TextField } from "../../ui/TextField";

const NAME_LIMIT = 80;

/** The trimmed name cut to 80 characters (code points, as the back end counts them). */
export const savedName = (typed: string): string => Array.from(typed.trim()).slice(0, NAME_LIMIT).join("");

export function DiscoverableSwitch() {
  const discoverable = useSettingsStore((state) => state.settings?.nearbyTransfer.discoverable);
  return (
    <Switch
      label={translate("nearby.discoverable")}
      description={translate("nearby.discoverableHint")}
      checked={discoverable === true}
      disabled={discoverable === undefined}
      onCheckedChange={(checked) =>
        void useSettingsStore
          .getState()
          .mutate((draft) => void (draft.nearbyTransfer.discoverable = checked))
          .then(() => useNearbyStore.getState().refreshStatus())
      }
    />
  );
}

export function DeviceNameField({ onSaved }: { onSaved?: () => void }) {
  const setting = useSettingsStore((state) => state.settings?.nearbyTransfer.deviceName);
  const statusName = useNearbyStore((state) => state.status?.deviceName);
  const [typed, setTyped] = useState(setting ?? "");
  const [shown, setShown] = useState(setting);
  if (shown !== setting) {
    setShown(setting);
    setTyped(setting ?? "");
  }
  const changed = setting !== undefined && typed.trim() !== setting.trim();
  const save = async () => {
    const name = savedName(typed);
    if (!(await useSettingsStore.getState().mutate((draft) => void (draft.nearbyTransfer.deviceName = name)))) return;
    await useNearbyStore.getState().refreshStatus();
    onSaved?.();
  };
  return (
    <form
      className="flex items-end gap-2"
      onSubmit={(event) => {
        event.preventDefault();
        if (changed) void save();
      }}
    >
      <div className="min-w-0 flex-1">
        <TextField
          label={translate("nearby.deviceName")}
          value={typed}
          maxLength={NAME_LIMIT}
          placeholder={statusName || translate("nearby.deviceNamePlaceholder")}
          onChange={(event) => setTyped(event.target.value)}
        />
      </div>
      <Button type="submit" disabled={!changed}>
        {translate("nearby.saveName")}
      </Button>
    </form>
  );
}

export function LocalNetworkNote() {
  return (
    <Callout tone="info" title={translate("nearby.localOnly")}>
      {translate("nearby.firewallHelp")}
    </Callout>
  );
}
