// The folder appearance dialog: a colour of the palette, a label and a glyph for the chosen
// folders, each of which may be left empty, and on volumes that Windows programs read the
// folder icon they take from desktop.ini. It opens for the feature's action.

import { useEffect, useState } from "react";
import { translateCount } from "../../i18n/format";
import { translate } from "../../i18n/translate";
import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import { useBrowserStore } from "../../stores/browserStore";
import { useNotificationStore } from "../../stores/notificationStore";
import { useUiStore } from "../../stores/uiStore";
import { Button } from "../../ui/Button";
import { Callout } from "../../ui/Callout";
import { cn } from "../../ui/cn";
import { Dialog } from "../../ui/Dialog";
import { fieldLabel, TextField } from "../../ui/TextField";
import { applyFolderAppearance, FOLDER_COLORS, FOLDER_GLYPHS, LABEL_LIMIT, offersDesktopIni, type FolderAppearance } from "./folderAppearance";

const NOTICE_MS = 2500;
const browser = () => useBrowserStore.getState();

/** The views show the new look once their folders are read again. */
function refreshLocalTabs(): void {
  for (const tab of browser().tabs) if (tab.location.provider === "local") void browser().refresh(tab.id);
}

function Choices<T extends string>({
  legend,
  values,
  chosen,
  onChoose,
  named,
  swatch,
}: {
  legend: string;
  values: readonly T[];
  chosen: T | null;
  onChoose: (value: T | null) => void;
  named: string;
  swatch: (value: T) => React.ReactNode;
}) {
  const option = (value: T | null, label: string, body: React.ReactNode) => (
    <button
      key={value ?? "none"}
      type="button"
      role="radio"
      aria-checked={chosen === value}
      aria-label={label}
      title={label}
      onClick={() => onChoose(value)}
      className={cn(
        "flex size-8 items-center justify-center rounded-md border text-md text-primary transition-colors hover:bg-hover",
        chosen === value ? "border-accent ring-2 ring-accent/40" : "border-border-subtle",
      )}
    >
      {body}
    </button>
  );
  return (
    <fieldset className="flex flex-col gap-1.5">
      <legend className={cn(fieldLabel, "mb-1.5")}>{legend}</legend>
      <div role="radiogroup" aria-label={legend} className="flex flex-wrap gap-1.5">
        {option(
          null,
          translate("phase14.appearance.none"),
          <span aria-hidden className="text-xs text-tertiary">
            ∅
          </span>,
        )}
        {values.map((value) => option(value, translate(named, { value }), swatch(value)))}
      </div>
    </fieldset>
  );
}

function WindowsIconSection({ folders }: { folders: string[] }) {
  const [iconPath, setIconPath] = useState("");
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const run = async (call: (folder: string) => Promise<unknown>, done: string) => {
    setBusy(true);
    setError(null);
    try {
      for (const folder of folders) await call(folder);
      useNotificationStore.getState().push({ title: translate(done), tone: "success", durationMs: NOTICE_MS, force: true });
    } catch (failure) {
      setError(normalizeError(failure).message);
    } finally {
      setBusy(false);
    }
  };
  const chosen = iconPath.trim();
  return (
    <section aria-label={translate("phase14.appearance.windowsIcon")} className="flex flex-col gap-2 border-t border-border-subtle pt-4">
      <h3 className="text-sm font-semibold text-secondary">{translate("phase14.appearance.windowsIcon")}</h3>
      <TextField
        label={translate("phase14.appearance.windowsIconPath")}
        placeholder={translate("phase14.appearance.windowsIconPlaceholder")}
        hint={translate("phase14.appearance.windowsIconHint")}
        value={iconPath}
        onChange={(event) => setIconPath(event.target.value)}
      />
      {error && <Callout tone="danger">{error}</Callout>}
      <div className="flex gap-2">
        <Button
          disabled={busy || !chosen}
          onClick={() => void run((folder) => api.apply_desktop_ini_icon({ folder, iconPath: chosen }), "phase14.appearance.windowsIconApplied")}
        >
          {translate("phase14.appearance.windowsIconApply")}
        </Button>
        <Button
          variant="ghost"
          disabled={busy}
          onClick={() => void run((folder) => api.remove_desktop_ini_icon({ folder }), "phase14.appearance.windowsIconRemoved")}
        >
          {translate("phase14.appearance.windowsIconRemove")}
        </Button>
      </div>
    </section>
  );
}

function FolderAppearanceContent({ paths }: { paths: string[] }) {
  const close = useUiStore((state) => state.closeFolderAppearance);
  const [appearance, setAppearance] = useState<FolderAppearance>({ color: null, label: "", icon: null });
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [windowsIcon, setWindowsIcon] = useState(false);
  const change = (patch: Partial<FolderAppearance>) => setAppearance((current) => ({ ...current, ...patch }));

  useEffect(() => {
    let live = true;
    // One folder starts from what it has; several start empty, since theirs may differ.
    if (paths.length === 1)
      void api
        .get_file_info({ paths })
        .then(([info]) => {
          const stored = info?.folderCustomization;
          if (live && stored) setAppearance({ color: stored.color ?? null, label: stored.label ?? "", icon: stored.icon ?? null });
        })
        .catch(() => undefined);
    const platform = browser().platform;
    void api
      .list_drives()
      .catch(() => [])
      .then((drives) => live && setWindowsIcon(offersDesktopIni(paths, drives, platform)));
    return () => {
      live = false;
    };
  }, [paths]);

  const save = async () => {
    setBusy(true);
    const failure = await applyFolderAppearance(paths, appearance);
    setBusy(false);
    refreshLocalTabs();
    if (failure) setError(failure);
    else close();
  };
  const tooLong = [...appearance.label.trim()].length > LABEL_LIMIT;

  return (
    <Dialog
      open
      onOpenChange={(open) => !open && close()}
      title={translate("phase14.appearance.title")}
      description={translateCount("phase14.appearance.description", paths.length)}
      size="sm"
      footer={
        <>
          <Button onClick={close}>{translate("common.cancel")}</Button>
          <Button variant="primary" disabled={busy || tooLong} onClick={() => void save()}>
            {translate(busy ? "phase14.appearance.saving" : "phase14.appearance.save")}
          </Button>
        </>
      }
    >
      <div data-testid="folder-appearance-dialog" className="flex flex-col gap-4">
        <Choices
          legend={translate("phase14.appearance.color")}
          values={FOLDER_COLORS}
          chosen={appearance.color as (typeof FOLDER_COLORS)[number] | null}
          onChoose={(color) => change({ color })}
          named="phase14.appearance.colorNamed"
          swatch={(color) => <span aria-hidden className="size-5 rounded-full" style={{ backgroundColor: color }} />}
        />
        <TextField
          label={translate("phase14.appearance.label")}
          placeholder={translate("phase14.appearance.labelPlaceholder")}
          maxLength={LABEL_LIMIT * 2}
          value={appearance.label}
          error={tooLong ? translate("phase14.appearance.labelTooLong") : undefined}
          onChange={(event) => change({ label: event.target.value })}
        />
        <Choices
          legend={translate("phase14.appearance.icon")}
          values={FOLDER_GLYPHS}
          chosen={appearance.icon as (typeof FOLDER_GLYPHS)[number] | null}
          onChoose={(icon) => change({ icon })}
          named="phase14.appearance.iconNamed"
          swatch={(glyph) => <span aria-hidden>{glyph}</span>}
        />
        {error && <Callout tone="danger">{error}</Callout>}
        {windowsIcon && <WindowsIconSection folders={paths} />}
      </div>
    </Dialog>
  );
}

export function FolderAppearanceDialog() {
  const paths = useUiStore((state) => state.folderAppearancePaths);
  return paths && paths.length > 0 ? <FolderAppearanceContent key={paths.join("\n")} paths={paths} /> : null;
}
