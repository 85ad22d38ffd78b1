// The Integrations page: the terminal and editors, the desktop's context-menu verbs and
// notifications, and what changes how the desktop itself treats folders (the folder verbs, the
// default file manager, the launcher entry), with the removable media. The sections follow the
// platform's capabilities.

import { useCallback, useEffect, useState } from "react";
import { formatBytes } from "../../../i18n/format";
import { translate } from "../../../i18n/translate";
import { api } from "../../../ipc/api";
import { normalizeError } from "../../../ipc/errors";
import type { DefaultFileManagerStatus, DesktopEntryStatus, MountInfo, ShellExtensionStatus } from "../../../ipc/generated/records";
import type { PlatformCapabilities } from "../../../ipc/types";
import { useNotificationStore } from "../../../stores/notificationStore";
import { usePlatformStore } from "../../../stores/platformStore";
import { Button } from "../../../ui/Button";
import { Callout } from "../../../ui/Callout";
import { SpinnerRing } from "../../../ui/Feedback";
import { Icon } from "../../../ui/Icon";
import { Select } from "../../../ui/Select";
import { TextField } from "../../../ui/TextField";
import { KeySwitch, Row, SettingGroup, SwitchSetting, change, useShownSettings } from "../controls";
import { CUSTOM_TERMINAL, integrationSections, runBusy, terminalPickerValue, type BusyKey } from "../integrations";

const t = (key: string, values?: Record<string, string | number>) => translate(`settings.integrations.${key}`, values);
const pushError = (error: unknown) => useNotificationStore.getState().pushError(normalizeError(error));

function Pill({ on, label }: { on: boolean; label: string }) {
  return (
    <span className={on ? "rounded-full bg-accent-soft px-2 py-0.5 text-xs text-accent" : "rounded-full bg-subtle px-2 py-0.5 text-xs text-tertiary"}>
      {label}
    </span>
  );
}

function Heading({ title, trailing }: { title: string; trailing?: React.ReactNode }) {
  return (
    <div className="flex items-center justify-between gap-2">
      <h3 className="text-sm font-semibold text-secondary">{title}</h3>
      {trailing}
    </div>
  );
}

function TerminalSection() {
  const settings = useShownSettings();
  const terminals = usePlatformStore((state) => state.terminals);
  const [customMode, setCustomMode] = useState(false);
  const override = settings.integrations.terminalOverride;
  const value = terminalPickerValue(override, customMode, terminals);
  const options = [
    { value: "", label: t("terminalAuto") },
    ...terminals.filter((terminal) => terminal.available).map((terminal) => ({ value: terminal.id, label: terminal.name })),
    { value: CUSTOM_TERMINAL, label: t("terminalCustomPlaceholder") },
  ];
  const choose = (next: string) => {
    setCustomMode(next === CUSTOM_TERMINAL);
    if (next !== CUSTOM_TERMINAL) change((draft) => void (draft.integrations.terminalOverride = next));
  };
  return (
    <section className="flex flex-col gap-2">
      <Heading title={t("terminalHeading")} />
      <Select aria-label={t("terminal")} options={options} value={value} onValueChange={choose} />
      {value === CUSTOM_TERMINAL ? (
        <TextField
          label={t("terminalOverrideHint")}
          placeholder={t("terminalCustomPlaceholder")}
          value={override}
          onChange={(event) => {
            const text = event.currentTarget.value;
            change((draft) => void (draft.integrations.terminalOverride = text));
          }}
        />
      ) : (
        <p className="text-sm text-tertiary">{t("terminalOverrideHint")}</p>
      )}
      <div className="flex flex-wrap gap-1.5">
        {terminals.length === 0 && <span className="text-sm text-tertiary">{t("terminalNone")}</span>}
        {terminals.map((terminal) => (
          <span
            key={terminal.id}
            title={terminal.path ?? undefined}
            className={
              terminal.available
                ? "rounded-full bg-subtle px-2 py-0.5 text-xs"
                : "rounded-full bg-subtle px-2 py-0.5 text-xs text-tertiary opacity-70 line-through"
            }
          >
            {terminal.name}
            {terminal.preferred ? " \u2605" : ""}
          </span>
        ))}
      </div>
    </section>
  );
}

function EditorsSection() {
  const editors = usePlatformStore((state) => state.editors).filter((editor) => editor.available);
  return (
    <section className="flex flex-col gap-2">
      <Heading
        title={t("editorsHeading")}
        trailing={
          <Button size="sm" onClick={() => void usePlatformStore.getState().refreshEditors()}>
            {t("editorsRefresh")}
          </Button>
        }
      />
      <p className="text-sm text-tertiary">{t("editorsHint")}</p>
      <div className="flex flex-wrap gap-1.5">
        {editors.length === 0 && <span className="text-sm text-tertiary">{t("editorsNone")}</span>}
        {editors.map((editor) => (
          <span key={editor.id} title={editor.path ?? editor.command} className="rounded-full bg-subtle px-2 py-0.5 text-xs">
            {editor.name}
          </span>
        ))}
      </div>
    </section>
  );
}

interface Statuses {
  shellExtension: ShellExtensionStatus | null;
  defaultFileManager: DefaultFileManagerStatus | null;
  desktopEntry: DesktopEntryStatus | null;
  mounts: MountInfo[];
  banner: string | null;
}

const NO_STATUSES: Statuses = { shellExtension: null, defaultFileManager: null, desktopEntry: null, mounts: [], banner: null };

async function loadStatuses(capabilities: PlatformCapabilities | null): Promise<Statuses> {
  const has = (flag: keyof PlatformCapabilities) => capabilities?.[flag] === true;
  const platform = usePlatformStore.getState();
  const [shellExtension, defaultFileManager, desktopEntry, mounts] = await Promise.all([
    has("supportsShellExtension") ? api.get_shell_extension_status().catch(() => null) : null,
    has("supportsDefaultFileManager") ? api.get_default_file_manager_status().catch((error: unknown) => normalizeError(error)) : null,
    has("supportsDesktopLauncher") ? api.get_desktop_entry_status().catch(() => null) : null,
    has("supportsMounts") ? api.list_mounts().catch(() => []) : [],
    platform.refreshTerminals(),
    platform.refreshEditors(),
  ]);
  const failed = defaultFileManager !== null && "code" in defaultFileManager;
  return {
    shellExtension,
    defaultFileManager: failed ? null : (defaultFileManager as DefaultFileManagerStatus | null),
    desktopEntry,
    mounts,
    banner: failed ? defaultFileManager.message : null,
  };
}

export function IntegrationsPage() {
  const capabilities = usePlatformStore((state) => state.capabilities);
  const [statuses, setStatuses] = useState<Statuses>(NO_STATUSES);
  const [busy, setBusy] = useState<BusyKey | null>(null);
  // Why switching off left folders with Tervane, kept until the next switch.
  const [managerKept, setManagerKept] = useState<string | null>(null);
  const sections = integrationSections(capabilities);
  const shows = (section: (typeof sections)[number]) => sections.includes(section);

  const load = useCallback(() => {
    let current = true;
    void loadStatuses(capabilities).then((loaded) => current && setStatuses(loaded));
    return () => {
      current = false;
    };
  }, [capabilities]);
  useEffect(load, [load]);

  const act = <T,>(key: BusyKey, call: () => Promise<T>, keep: (result: T) => void) => void runBusy(key, setBusy, call).then(keep).catch(pushError);
  const keep = (patch: Partial<Statuses>) => setStatuses((previous) => ({ ...previous, ...patch }));

  const extension = statuses.shellExtension;
  const manager = statuses.defaultFileManager;
  const entry = statuses.desktopEntry;
  return (
    <div className="flex max-w-[600px] flex-col gap-5 [&>section+section]:border-t [&>section+section]:border-border-subtle [&>section+section]:pt-5">
      {statuses.banner && (
        <Callout tone="warning" title={translate("toasts.errorTitle")}>
          {statuses.banner}
        </Callout>
      )}
      <TerminalSection />
      <EditorsSection />
      {shows("shellMenu") && (
        <section className="flex flex-col gap-2">
          <Heading title={t("shellHeading")} />
          <SettingGroup>
            <KeySwitch section="integrations" field="shellVerbsEnabled" label={t("shellVerbs")} description={t("shellVerbsHint")} />
          </SettingGroup>
        </section>
      )}
      {shows("taskbar") && (
        <section className="flex flex-col gap-2">
          <Heading title={t("taskbarHeading")} />
          <SettingGroup>
            {capabilities?.supportsTaskbarOverlay && <KeySwitch section="integrations" field="taskbarProgress" label={t("taskbarProgress")} />}
            {capabilities?.supportsFlashWindow && <KeySwitch section="integrations" field="flashTaskbarOnCompletion" label={t("flashTaskbar")} />}
            <KeySwitch section="operations" field="osNotifications" label={t("osNotifications")} description={t("notificationsQuietNote")} />
          </SettingGroup>
        </section>
      )}
      {shows("shellExtension") && (
        <section className="flex flex-col gap-2" data-testid="integrations-shell-extension">
          <Heading
            title={t("shellExtensionHeading")}
            trailing={<Pill on={extension?.installed === true} label={t(extension?.installed ? "shellExtensionInstalled" : "shellExtensionNotInstalled")} />}
          />
          <p className="text-sm text-secondary">{t("shellExtensionSupported")}</p>
          {extension && extension.verbs.length > 0 && (
            <ul className="list-disc pl-5 text-sm text-secondary">
              {extension.verbs.map((verb) => (
                <li key={verb}>{verb}</li>
              ))}
            </ul>
          )}
          <div>
            <Button
              variant={extension?.installed ? "secondary" : "primary"}
              disabled={busy === "shell-extension"}
              onClick={() =>
                extension?.installed
                  ? act(
                      "shell-extension",
                      () => api.uninstall_shell_extension(),
                      (status) => keep({ shellExtension: status }),
                    )
                  : act(
                      "shell-extension",
                      () => api.install_shell_extension(),
                      (status) => {
                        keep({ shellExtension: status });
                        useNotificationStore.getState().push({ title: t("installedNotice"), tone: "success" });
                      },
                    )
              }
            >
              {busy === "shell-extension" && <SpinnerRing />}
              {t(extension?.installed ? "shellExtensionUninstall" : "shellExtensionInstall")}
            </Button>
          </div>
          <p className="text-sm text-tertiary opacity-70">{t("shellExtensionPackagedNote")}</p>
        </section>
      )}
      {shows("defaultFileManager") && (
        <section className="flex flex-col gap-2" data-testid="integrations-default-file-manager">
          <Heading
            title={t("defaultFileManagerHeading")}
            trailing={<Pill on={manager?.active === true} label={t(manager?.active ? "defaultFileManagerActive" : "defaultFileManagerInactive")} />}
          />
          <SettingGroup>
            <SwitchSetting
              label={capabilities?.defaultFileManagerLabel ?? ""}
              description={manager?.explanation}
              checked={manager?.active === true}
              disabled={busy === "default-fm" || !manager?.supported}
              onChange={(enabled) =>
                void runBusy("default-fm", setBusy, () => api.set_default_file_manager({ enabled }))
                  .then((status) => {
                    setManagerKept(null);
                    keep({ defaultFileManager: status });
                    change((draft) => void (draft.integrations.defaultFileManager = status.active));
                  })
                  .catch((error: unknown) => {
                    const refused = normalizeError(error);
                    // Nothing else takes folders: the switch did not happen, and the page says why.
                    if (!enabled && refused.code === "NOT_FOUND") setManagerKept(refused.message);
                    else pushError(error);
                  })
              }
            />
          </SettingGroup>
          {managerKept && (
            <Callout tone="warning" data-testid="default-file-manager-kept">
              {managerKept}
            </Callout>
          )}
          <p className="text-sm text-secondary">
            {manager?.currentHandler ? `${t("defaultFileManagerCurrent", { handler: manager.currentHandler })} ` : ""}
            <span className="text-tertiary opacity-70">{t(manager?.backupAvailable ? "defaultFileManagerBackup" : "defaultFileManagerNoBackup")}</span>
          </p>
        </section>
      )}
      {shows("desktopEntry") && (
        <section className="flex flex-col gap-2" data-testid="integrations-desktop-entry">
          <Heading
            title={t("desktopEntryHeading")}
            trailing={<Pill on={entry?.installed === true} label={t(entry?.installed ? "desktopEntryInstalled" : "desktopEntryNotInstalled")} />}
          />
          <p className="text-sm text-secondary">{t("desktopEntryHint")}</p>
          <div>
            <Button
              disabled={busy === "desktop-entry"}
              onClick={() =>
                act(
                  "desktop-entry",
                  () => (entry?.installed ? api.uninstall_desktop_entry() : api.install_desktop_entry()),
                  (status) => keep({ desktopEntry: status }),
                )
              }
            >
              {t(entry?.installed ? "desktopEntryUninstall" : "desktopEntryInstall")}
            </Button>
          </div>
        </section>
      )}
      {shows("mounts") && (
        <section className="flex flex-col gap-2">
          <Heading
            title={t("mountsHeading")}
            trailing={
              <Button size="sm" onClick={load}>
                {t("mountsRefresh")}
              </Button>
            }
          />
          <p className="text-sm text-tertiary">{t("mountsHint")}</p>
          {statuses.mounts.length === 0 && <p className="text-sm text-tertiary">{t("mountsEmpty")}</p>}
          {statuses.mounts
            .filter((mount) => mount.removable || mount.optical)
            .map((mount) => (
              <Row key={mount.id} className="flex items-center gap-3 rounded-lg border border-border-subtle">
                <Icon name="drive" />
                <div className="min-w-0 flex-1">
                  <div className="truncate text-md">{mount.label}</div>
                  <div className="truncate text-sm text-tertiary">
                    {mount.mountPoint} · {mount.fsType}
                    {mount.totalBytes !== undefined && ` · ${formatBytes(mount.freeBytes ?? 0)} free of ${formatBytes(mount.totalBytes)}`}
                  </div>
                </div>
                {(["unmount", "eject"] as const).map((action) => (
                  <Button
                    key={action}
                    size="sm"
                    disabled={busy === `mount:${mount.id}`}
                    onClick={() =>
                      act(
                        `mount:${mount.id}`,
                        async () => {
                          await (action === "unmount" ? api.unmount_volume({ id: mount.id }) : api.eject_volume({ id: mount.id }));
                          return api.list_mounts();
                        },
                        (mounts) => keep({ mounts }),
                      )
                    }
                  >
                    {t(action)}
                  </Button>
                ))}
              </Row>
            ))}
        </section>
      )}
      {shows("keyring") && (
        <p className="flex items-center gap-2 text-sm text-tertiary">
          <Icon name="lock" size={14} />
          {t("keyringNote")}
        </p>
      )}
    </div>
  );
}
