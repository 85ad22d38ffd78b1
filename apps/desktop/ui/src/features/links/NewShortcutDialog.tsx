// The new-shortcut dialog: a target typed or picked in the browse panel, an optional name.

import { useCallback, useId, useState, type FormEvent } from "react";
import { translate } from "../../i18n/translate";
import { useBrowserStore } from "../../stores/browserStore";
import { Button } from "../../ui/Button";
import { Dialog } from "../../ui/Dialog";
import { SpinnerRing } from "../../ui/Feedback";
import { TextField } from "../../ui/TextField";
import { BrowsePanel } from "./BrowsePanel";
import { useLinkStore, type NewShortcutSlot } from "./linkStore";

function NewShortcutForm({ slot }: { slot: NewShortcutSlot }) {
  const home = useBrowserStore((state) => state.home);
  const close = useLinkStore((state) => state.closeNewShortcut);
  const create = useLinkStore((state) => state.createNewShortcut);
  const [target, setTarget] = useState("");
  const [name, setName] = useState("");
  const [localError, setLocalError] = useState<string | null>(null);
  const [browseError, setBrowseError] = useState<string | null>(null);
  const formId = useId();
  const onBrowseError = useCallback((message: string | null) => setBrowseError(message), []);

  const chooseTarget = (value: string) => {
    setTarget(value);
    setLocalError(null);
  };
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (slot.busy) return;
    if (!target.trim()) return setLocalError(translate("links.targetRequired"));
    void create(slot.directory, slot.tabId, target, name, "default");
  };
  const error = localError ?? slot.error ?? browseError;

  return (
    <Dialog
      open
      onOpenChange={(open) => !open && close()}
      title={translate("links.newTitle")}
      description={translate("links.newSubtitle")}
      footer={
        <>
          <Button disabled={slot.busy} onClick={close}>
            {translate("common.cancel")}
          </Button>
          <Button type="submit" form={formId} variant="primary" disabled={slot.busy}>
            {slot.busy && <SpinnerRing />}
            {translate(slot.busy ? "links.creating" : "links.create")}
          </Button>
        </>
      }
    >
      <form id={formId} onSubmit={submit} className="flex flex-col gap-3">
        <TextField
          label={translate("links.target")}
          placeholder={translate("links.targetPlaceholder")}
          value={target}
          onChange={(event) => chooseTarget(event.target.value)}
          spellCheck={false}
        />
        <TextField
          label={translate("links.name")}
          placeholder={translate("links.namePlaceholder")}
          value={name}
          onChange={(event) => setName(event.target.value)}
          spellCheck={false}
        />
        <BrowsePanel start={slot.directory || home} target={target} onTarget={chooseTarget} onError={onBrowseError} />
        {error && (
          <p role="alert" className="text-sm text-danger">
            {error}
          </p>
        )}
      </form>
    </Dialog>
  );
}

/** Mounted once per window; each opening starts with empty fields. */
export function NewShortcutDialog() {
  const slot = useLinkStore((state) => state.newShortcut);
  return slot ? <NewShortcutForm slot={slot} /> : null;
}
