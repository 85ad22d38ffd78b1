// The connect dialog: connect a network location, or on a platform that maps drives, map it
// to a drive letter. The password lives only in this form while it is open and is emptied after
// a success.

import { useMemo, useState, type FormEvent } from "react";
import { api } from "../../ipc/api";
import { normalizeError, type ErrorRecord } from "../../ipc/errors";
import { translate } from "../../i18n/translate";
import { useProvidersStore } from "../../providers";
import { useBrowserStore } from "../../stores/browserStore";
import { usePlatformStore } from "../../stores/platformStore";
import { useUiStore } from "../../stores/uiStore";
import { Button } from "../../ui/Button";
import { Checkbox } from "../../ui/Checkbox";
import { Dialog } from "../../ui/Dialog";
import { Spinner } from "../../ui/Feedback";
import { Select } from "../../ui/Select";
import { TextField } from "../../ui/TextField";
import { openPlace } from "../../views/navigation";
import { connectionFavorite, connectRequest, defaultLetter, lettersInUse, offeredLetters, type ConnectForm } from "./connectRules";

const NO_LETTER = "none";

async function addFavorite(localPath: string, uri: string): Promise<void> {
  const favorite = connectionFavorite(
    { id: localPath, uri, localPath, display: localPath, mappedDrive: false, remembered: false },
    useBrowserStore.getState().favorites,
  );
  if (!favorite) return;
  try {
    useBrowserStore.setState({ favorites: await api.set_favorites({ items: [favorite, ...useBrowserStore.getState().favorites] }) });
  } catch {
    // The connection stands without its favorite.
  }
}

function ConnectForm({ mode, uri }: { mode: "connect" | "map"; uri?: string }) {
  const capabilities = usePlatformStore((state) => state.capabilities);
  const drives = useProvidersStore((state) => state.drives);
  const close = useUiStore((state) => state.closeNetworkDialog);
  const mapForm = mode === "map" && capabilities?.supportsMapNetworkDrive === true;
  // Windows wording where the platform maps drives through Windows' own network API.
  const windowsTexts = capabilities?.supportsMapNetworkDrive === true;
  const used = useMemo(() => lettersInUse(drives), [drives]);
  const fresh = (): ConnectForm => ({
    address: uri ?? "",
    letter: mapForm ? defaultLetter(used) : null,
    username: "",
    password: "",
    remember: false,
    bookmark: true,
  });
  const [form, setForm] = useState<ConnectForm>(fresh);
  const [error, setError] = useState<ErrorRecord | null>(null);
  const [busy, setBusy] = useState(false);
  // A changed set of used letters while open starts the form again, as opening does; the same
  // drives answered again leave what the user typed.
  const usedKey = [...used].sort().join("");
  const [shownKey, setShownKey] = useState(usedKey);
  if (shownKey !== usedKey) {
    setShownKey(usedKey);
    setForm(fresh());
    setError(null);
  }
  const edit = (change: Partial<ConnectForm>) => {
    setForm((current) => ({ ...current, ...change }));
    setError(null);
  };
  const submit = async (event?: FormEvent) => {
    event?.preventDefault();
    if (busy) return;
    if (!form.address.trim()) return setError({ code: "INVALID_INPUT", message: translate("network.uriRequired"), retryable: false });
    if (mapForm && !form.letter) return setError({ code: "INVALID_INPUT", message: translate("network.driveLetterRequired"), retryable: false });
    setBusy(true);
    setError(null);
    try {
      const connection = await useProvidersStore.getState().connectNetwork(connectRequest(form, mapForm));
      setForm((current) => ({ ...current, password: "" }));
      if (form.bookmark) await addFavorite(connection.localPath, connection.uri);
      openPlace({ provider: "local", path: connection.localPath, display: connection.display }, true);
      close();
    } catch (failure) {
      setError(normalizeError(failure));
    } finally {
      setBusy(false);
    }
  };
  const letterOptions = [
    { value: NO_LETTER, label: translate("network.noDriveLetter") },
    ...offeredLetters(used).map((letter) => ({ value: letter, label: `${letter}:` })),
  ];
  return (
    <form className="flex flex-col gap-3" onSubmit={(event) => void submit(event)} data-testid="connect-form">
      {error && (
        <div role="alert" className="rounded-md border border-danger bg-danger-soft px-3 py-2 text-md text-danger">
          <div>{error.message}</div>
          {error.detail && <div className="text-sm opacity-80">{error.detail}</div>}
        </div>
      )}
      <TextField
        autoFocus
        spellCheck={false}
        autoComplete="off"
        label={translate(mapForm ? "network.folderPath" : "network.serverAddress")}
        placeholder={translate(windowsTexts ? "network.uriPlaceholderWindows" : "network.uriPlaceholder")}
        hint={translate(mapForm ? "network.folderPathHint" : "network.addressHint")}
        value={form.address}
        disabled={busy}
        onChange={(event) => edit({ address: event.target.value })}
      />
      {mapForm && (
        <Select
          label={translate("network.driveLetter")}
          options={letterOptions}
          value={form.letter ?? NO_LETTER}
          disabled={busy}
          onValueChange={(value) => edit({ letter: value === NO_LETTER ? null : value })}
        />
      )}
      <div className="grid grid-cols-2 gap-3">
        <TextField
          label={translate("network.username")}
          autoComplete="off"
          value={form.username}
          disabled={busy}
          onChange={(event) => edit({ username: event.target.value })}
        />
        <TextField
          label={translate("network.password")}
          type="password"
          autoComplete="off"
          value={form.password}
          disabled={busy}
          onChange={(event) => edit({ password: event.target.value })}
        />
      </div>
      <div className="flex flex-col gap-0.5">
        <Checkbox
          label={translate(windowsTexts ? "network.rememberWindows" : "network.rememberPassword")}
          checked={form.remember}
          disabled={busy}
          onCheckedChange={(remember) => edit({ remember })}
        />
        <span className="pl-6 text-sm text-tertiary">{translate(windowsTexts ? "network.rememberWindowsHint" : "network.rememberPasswordHint")}</span>
      </div>
      <Checkbox label={translate("network.bookmark")} checked={form.bookmark} disabled={busy} onCheckedChange={(bookmark) => edit({ bookmark })} />
      <p className="text-sm text-tertiary">{translate(windowsTexts ? "network.securityWindows" : "network.security")}</p>
      <div className="flex justify-end gap-2">
        <Button disabled={busy} onClick={close}>
          {translate("common.cancel")}
        </Button>
        <Button type="submit" variant="primary" disabled={busy || !form.address.trim() || (mapForm && !form.letter)}>
          {busy && <Spinner />}
          {translate(mapForm ? "network.mapAction" : "network.connectAction")}
        </Button>
      </div>
    </form>
  );
}

export function ConnectDialog() {
  const request = useUiStore((state) => state.networkDialog);
  const close = useUiStore((state) => state.closeNetworkDialog);
  const mapAllowed = usePlatformStore((state) => state.capabilities?.supportsMapNetworkDrive === true);
  if (!request) return null;
  const mapForm = request.mode === "map" && mapAllowed;
  return (
    <Dialog
      open
      onOpenChange={(open) => !open && close()}
      size="md"
      title={translate(mapForm ? "network.mapDialogTitle" : "network.connectDialogTitle")}
      description={translate(mapForm ? "network.mapDialogSubtitle" : "network.connectDialogSubtitle")}
    >
      <ConnectForm key={`${request.mode}|${request.uri ?? ""}`} mode={request.mode} uri={request.uri} />
    </Dialog>
  );
}
