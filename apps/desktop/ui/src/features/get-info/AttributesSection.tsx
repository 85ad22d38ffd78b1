// The item's attributes, each changed at once through the back end; the panel reads the item
// again after every change, so what shows is what the file system holds.

import { useState } from "react";
import { translate } from "../../i18n/translate";
import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import type { FileAttributesPatch, FileInfo } from "../../ipc/generated/records";
import { Button } from "../../ui/Button";
import { Callout } from "../../ui/Callout";
import { Switch } from "../../ui/Switch";
import { TextField } from "../../ui/TextField";
import { modeText, parseMode } from "./fileInfoRows";

interface AttributesSectionProps {
  info: FileInfo;
  onChanged: () => void;
}

const EMPTY_PATCH: FileAttributesPatch = { readOnly: null, hidden: null, executable: null, mode: null, system: null, archive: null };

export function AttributesSection({ info, onChanged }: AttributesSectionProps) {
  const { attributes } = info;
  const [mode, setMode] = useState(modeText(attributes.mode));
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const change = async (patch: Partial<FileAttributesPatch>) => {
    setBusy(true);
    setError(null);
    try {
      await api.update_file_attributes({ path: info.path, patch: { ...EMPTY_PATCH, ...patch } });
      onChanged();
    } catch (failure) {
      setError(normalizeError(failure).message);
    } finally {
      setBusy(false);
    }
  };
  const applyMode = () => {
    const bits = parseMode(mode);
    if (bits === null) return setError(translate("getInfo.modeInvalid"));
    void change({ mode: bits });
  };
  const isLink = info.kind === "symlink";
  const toggle = (label: string, checked: boolean, patch: (on: boolean) => Partial<FileAttributesPatch>, description?: string, disabled = false) => (
    <Switch
      label={translate(label)}
      description={description}
      checked={checked}
      disabled={busy || isLink || disabled}
      onCheckedChange={(on) => void change(patch(on))}
    />
  );

  return (
    <section aria-label={translate("getInfo.attributes")} className="flex flex-col gap-3">
      <h3 className="text-sm font-semibold text-secondary">{translate("getInfo.attributes")}</h3>
      {toggle("getInfo.readOnly", attributes.readOnly, (on) => ({ readOnly: on }))}
      {toggle("getInfo.hidden", attributes.hidden, () => ({}), translate("getInfo.hiddenHint"), true)}
      {toggle("getInfo.system", attributes.system, (on) => ({ system: on }), translate("getInfo.systemHint"))}
      {toggle("getInfo.archive", attributes.archive, (on) => ({ archive: on }))}
      {info.kind === "file" && toggle("getInfo.executable", attributes.executable, (on) => ({ executable: on }))}
      <div className="flex items-end gap-2">
        <TextField
          label={translate("getInfo.mode")}
          value={mode}
          onChange={(event) => setMode(event.target.value)}
          onKeyDown={(event) => event.key === "Enter" && applyMode()}
          disabled={busy || isLink}
          spellCheck={false}
          className="w-28 font-mono"
        />
        <Button disabled={busy || isLink || mode === modeText(attributes.mode)} onClick={applyMode}>
          {translate("getInfo.apply")}
        </Button>
        <dl className="ml-auto grid grid-cols-[auto_auto] gap-x-3 text-sm">
          <dt className="text-tertiary">{translate("getInfo.owner")}</dt>
          <dd className="text-primary">{attributes.owner ?? "—"}</dd>
          <dt className="text-tertiary">{translate("getInfo.group")}</dt>
          <dd className="text-primary">{attributes.group ?? "—"}</dd>
        </dl>
      </div>
      {error && <Callout tone="danger">{error}</Callout>}
    </section>
  );
}
