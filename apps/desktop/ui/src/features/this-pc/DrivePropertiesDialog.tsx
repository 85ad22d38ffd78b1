// The drive properties dialog: the summary with capacity, open and refresh, the safe actions,
// disc images, the details and the native drive tools. One action runs at a time.

import { useEffect, useState } from "react";
import { api } from "../../ipc/api";
import { normalizeError, type ErrorRecord } from "../../ipc/errors";
import type { DriveInfo, DriveTool } from "../../ipc/generated/records";
import { formatBytes } from "../../i18n/format";
import { translate } from "../../i18n/translate";
import { localLocation } from "../../model/locations";
import { isWindowsPlatform } from "../../model/paths";
import { useProvidersStore, type DriveAction } from "../../providers";
import { useBrowserStore } from "../../stores/browserStore";
import { usePlatformStore } from "../../stores/platformStore";
import { useUiStore } from "../../stores/uiStore";
import { Button } from "../../ui/Button";
import { Callout } from "../../ui/Callout";
import { Dialog } from "../../ui/Dialog";
import { Spinner } from "../../ui/Feedback";
import { Icon } from "../../ui/Icon";
import { TextField } from "../../ui/TextField";
import { CapacityBar, driveIcon } from "./DriveCard";
import { canOpen, capacityOf, ejectReasonKey, flagKeys, kindTextKey, mediaTextKey, unmountReasonKey } from "./driveTexts";

type Busy = "refresh" | "terminal" | DriveAction | `tool:${string}` | null;

const NONE = () => translate("driveProps.none");

function detailRows(drive: DriveInfo): [string, string][] {
  const { total, free, used } = capacityOf(drive);
  const row = (key: string) => translate(`driveProps.rows.${key}`);
  return [
    [row("volumeLabel"), drive.name],
    [row("mount"), drive.mountLabel || NONE()],
    [row("mountPoint"), drive.mountPoint || translate("driveProps.notMounted")],
    [row("fileSystem"), drive.fsType || NONE()],
    [row("kind"), translate(kindTextKey(drive))],
    [row("media"), translate(mediaTextKey(drive))],
    [
      row("capacity"),
      total > 0
        ? translate("driveProps.capacityValue", { used: formatBytes(used), free: formatBytes(free), total: formatBytes(total) })
        : translate("driveProps.capacityMissing"),
    ],
    [
      row("flags"),
      flagKeys(drive)
        .map((key) => translate(key))
        .join(", "),
    ],
    [row("device"), drive.device || NONE()],
    [row("source"), drive.source || NONE()],
  ];
}

function DiscImageSection() {
  const platform = useBrowserStore((state) => state.platform);
  const [path, setPath] = useState("");
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<{ ok: boolean; text: string } | null>(null);
  const mount = async () => {
    const trimmed = path.trim();
    if (!trimmed || busy) return;
    setBusy(true);
    try {
      await useProvidersStore.getState().mountDiscImage(trimmed);
      setPath("");
      setMessage({ ok: true, text: translate("driveProps.imageMounted") });
    } catch (failure) {
      setMessage({ ok: false, text: normalizeError(failure).message });
    } finally {
      setBusy(false);
    }
  };
  return (
    <section className="flex flex-col gap-2">
      <h3 className="m-0 text-sm font-semibold text-secondary">{translate("driveProps.mountImageHeading")}</h3>
      <p className="text-sm text-tertiary">{translate("driveProps.mountImageHint")}</p>
      <div className="flex items-end gap-2">
        <div className="flex-1">
          <TextField
            value={path}
            disabled={busy}
            aria-label={translate("driveProps.mountImageHeading")}
            placeholder={translate(isWindowsPlatform(platform) ? "driveProps.mountImagePlaceholderWindows" : "driveProps.mountImagePlaceholder")}
            onChange={(event) => {
              setPath(event.target.value);
              setMessage(null);
            }}
            onKeyDown={(event) => event.key === "Enter" && void mount()}
          />
        </div>
        <Button disabled={busy || !path.trim()} onClick={() => void mount()}>
          {busy && <Spinner />}
          {translate("driveProps.mountImage")}
        </Button>
      </div>
      {message && (
        <p role={message.ok ? "status" : "alert"} className={message.ok ? "text-sm text-success" : "text-sm text-danger"}>
          {message.text}
        </p>
      )}
    </section>
  );
}

interface ToolsProps {
  drive: DriveInfo;
  tools: DriveTool[] | null;
  toolsError: string | null;
  busy: Busy;
  run: (tool: DriveTool) => void;
  opened: string | null;
}

function ToolsSection({ tools, toolsError, busy, run, opened }: ToolsProps) {
  const [confirming, setConfirming] = useState<string | null>(null);
  return (
    <section className="flex flex-col gap-2">
      <h3 className="m-0 text-sm font-semibold text-secondary">{translate("driveProps.toolsHeading")}</h3>
      <p className="text-sm text-tertiary">{translate("driveProps.toolsHint")}</p>
      {opened && (
        <p role="status" className="text-sm text-success">
          {opened}
        </p>
      )}
      {tools === null && !toolsError && (
        <div className="flex items-center gap-2 text-md text-secondary">
          <Spinner />
          {translate("common.loading")}
        </div>
      )}
      {toolsError && (
        <p role="alert" className="text-sm text-danger">
          {toolsError}
        </p>
      )}
      {tools && !toolsError && !tools.length && <p className="text-md text-tertiary">{translate("driveProps.toolsUnavailable")}</p>}
      {tools && !toolsError && tools.length > 0 && (
        <ul className="flex flex-col divide-y divide-border-subtle rounded-md border border-border-subtle">
          {tools.map((tool) => (
            <li key={tool.id} className="flex flex-col gap-2 px-3 py-2">
              <div className="flex items-center gap-3">
                <div className="flex min-w-0 flex-1 flex-col">
                  <span className="font-medium text-primary">{tool.label}</span>
                  <span className="text-sm text-tertiary">{tool.available ? tool.description : tool.unavailableReason || tool.description}</span>
                </div>
                <Button
                  size="sm"
                  variant={tool.destructive ? "danger" : "secondary"}
                  disabled={!tool.available || busy !== null}
                  title={tool.available ? undefined : tool.unavailableReason}
                  onClick={() => (tool.destructive ? setConfirming(tool.id) : run(tool))}
                >
                  {busy === `tool:${tool.id}` && <Spinner />}
                  {translate("driveProps.runTool")}
                </Button>
              </div>
              {confirming === tool.id && (
                <div
                  role="alertdialog"
                  aria-label={translate("driveProps.confirmToolHeading", { label: tool.label })}
                  className="flex items-center gap-2 rounded-md bg-danger-soft px-3 py-2"
                >
                  <span className="flex-1 text-md text-primary">{translate("driveProps.confirmToolBody", { label: tool.label })}</span>
                  <Button
                    size="sm"
                    variant="danger"
                    onClick={() => {
                      setConfirming(null);
                      run(tool);
                    }}
                  >
                    {translate("driveProps.confirmToolAction")}
                  </Button>
                  <Button size="sm" onClick={() => setConfirming(null)}>
                    {translate("common.cancel")}
                  </Button>
                </div>
              )}
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}

function useDriveDialog(id: string) {
  const [drive, setDrive] = useState<DriveInfo | null>(() => useProvidersStore.getState().drives.find((item) => item.id === id) ?? null);
  const [tools, setTools] = useState<DriveTool[] | null>(null);
  const [toolsError, setToolsError] = useState<string | null>(null);
  const loadTools = () =>
    api.get_drive_tools({ id }).then(
      (list) => {
        setTools(list);
        setToolsError(null);
      },
      (failure: unknown) => {
        setTools([]);
        setToolsError(normalizeError(failure).message);
      },
    );
  useEffect(() => {
    let current = true;
    api.get_drive_tools({ id }).then(
      (list) => current && setTools(list),
      (failure: unknown) => {
        if (!current) return;
        setTools([]);
        setToolsError(normalizeError(failure).message);
      },
    );
    api.get_drive_info({ id }).then(
      (answer) => current && setDrive(answer),
      () => undefined,
    );
    return () => {
      current = false;
    };
  }, [id]);
  return { drive, setDrive, tools, toolsError, setToolsError, loadTools };
}

function DriveDialogBody({ id }: { id: string }) {
  const close = useUiStore((state) => state.closeDriveProperties);
  const capabilities = usePlatformStore((state) => state.capabilities);
  const { drive, setDrive, tools, toolsError, setToolsError, loadTools } = useDriveDialog(id);
  const [busy, setBusy] = useState<Busy>(null);
  const [alert, setAlert] = useState<ErrorRecord | null>(null);
  const [opened, setOpened] = useState<string | null>(null);
  if (!drive) {
    return (
      <Dialog open onOpenChange={(open) => !open && close()} size="md" title={translate("driveProps.title")}>
        <div role="status" className="flex items-center gap-2 text-md text-secondary">
          <Spinner />
          {translate("common.loading")}
        </div>
      </Dialog>
    );
  }
  const store = useProvidersStore.getState;
  const step = async (name: Busy, work: () => Promise<void>) => {
    if (busy) return;
    setBusy(name);
    setAlert(null);
    try {
      await work();
    } catch (failure) {
      setAlert(normalizeError(failure));
    } finally {
      setBusy(null);
    }
  };
  const refresh = () =>
    step("refresh", async () => {
      try {
        setDrive(await api.get_drive_info({ id }));
      } catch (failure) {
        if (normalizeError(failure).code === "NOT_FOUND") {
          void store().loadOverview(true);
          close();
          return;
        }
        throw failure;
      }
      await loadTools();
      await store().refreshDrives();
    });
  const action = (kind: DriveAction) =>
    step(kind, async () => {
      if (kind === "mount") await api.mount_drive({ id });
      else if (kind === "eject") await api.eject_drive({ id });
      else await api.unmount_drive({ id });
      await store().loadOverview(true);
      if (kind !== "mount") return close();
      try {
        setDrive(await api.get_drive_info({ id }));
      } catch {
        close();
      }
    });
  const runTool = (tool: DriveTool) =>
    void step(`tool:${tool.id}`, async () => {
      setOpened(null);
      try {
        await api.run_drive_tool({ id, tool: tool.id });
      } catch (failure) {
        setToolsError(normalizeError(failure).message);
        return;
      }
      setOpened(translate("driveProps.toolOpened", { label: tool.label }));
      void store().loadOverview(true);
    });
  const openable = canOpen(drive);
  const goTo = (newTab: boolean) => {
    const browser = useBrowserStore.getState();
    const location = localLocation(drive.mountPoint);
    if (newTab) browser.createTab(location, { activate: true });
    else if (browser.activeTabId) void browser.navigate(browser.activeTabId, location, { recordRecent: true });
    close();
  };
  const { total, free, used } = capacityOf(drive);
  const ejectReason = ejectReasonKey(drive);
  const unmountReason = unmountReasonKey(drive);
  const reason = unmountReason ?? ejectReason;
  return (
    <Dialog
      open
      onOpenChange={(open) => !open && close()}
      size="lg"
      title={translate("driveProps.titleOf", { label: drive.label })}
      description={translate("driveProps.description")}
      footer={
        <div className="flex w-full items-center gap-2">
          <span className="flex-1 text-sm text-tertiary">{translate("driveProps.footer")}</span>
          <Button variant="primary" onClick={close}>
            {translate("common.close")}
          </Button>
        </div>
      }
    >
      <div className="flex flex-col gap-5" data-testid="drive-properties">
        {alert && <Callout tone="danger">{alert.message}</Callout>}
        <div className="flex items-start gap-3">
          <Icon name={driveIcon(drive)} size={32} className="text-(--icon-drive)" />
          <div className="flex min-w-0 flex-1 flex-col gap-1.5">
            <span className="text-lg font-semibold text-primary">{drive.label}</span>
            <span className="text-sm text-tertiary">{drive.mountPoint || drive.mountLabel}</span>
            {total > 0 ? (
              <>
                <CapacityBar drive={drive} tall />
                <span className="flex justify-between text-sm text-secondary">
                  <span>{translate("driveProps.usedOfTotal", { used: formatBytes(used), total: formatBytes(total) })}</span>
                  <span>{translate("driveProps.free", { free: formatBytes(free) })}</span>
                </span>
              </>
            ) : (
              drive.detail && <span className="text-sm text-secondary">{drive.detail}</span>
            )}
          </div>
        </div>
        <div className="flex flex-wrap gap-2">
          <Button disabled={!openable} onClick={() => goTo(false)}>
            {translate("driveProps.open")}
          </Button>
          <Button disabled={!openable} onClick={() => goTo(true)}>
            {translate("driveProps.openInNewTab")}
          </Button>
          <Button
            disabled={!openable || busy === "terminal"}
            onClick={() =>
              void step("terminal", async () => {
                await api.open_in_terminal({ path: drive.mountPoint, overrideId: null });
              })
            }
          >
            <Icon name="terminal" />
            {translate("driveProps.openInTerminal")}
          </Button>
          <Button disabled={busy === "refresh"} onClick={() => void refresh()}>
            {busy === "refresh" ? <Spinner /> : <Icon name="refresh" />}
            {translate("driveProps.refresh")}
          </Button>
        </div>
        <section className="flex flex-col gap-2">
          <h3 className="m-0 text-sm font-semibold text-secondary">{translate("driveProps.safeActions")}</h3>
          <div className="flex flex-wrap gap-2">
            {drive.canMount && (
              <Button disabled={busy !== null} onClick={() => void action("mount")}>
                {busy === "mount" && <Spinner />}
                {translate("driveProps.mount")}
              </Button>
            )}
            <Button disabled={!drive.ejectable || busy !== null} title={ejectReason ? translate(ejectReason) : undefined} onClick={() => void action("eject")}>
              {busy === "eject" && <Spinner />}
              {translate("driveProps.eject")}
            </Button>
            <Button
              disabled={!drive.canUnmount || busy !== null}
              title={unmountReason ? translate(unmountReason) : undefined}
              onClick={() => void action("unmount")}
            >
              {busy === "unmount" && <Spinner />}
              {translate(drive.network ? "driveProps.disconnect" : "driveProps.unmount")}
            </Button>
          </div>
          {reason && <p className="text-sm text-tertiary">{translate(reason)}</p>}
        </section>
        {capabilities?.supportsMountImages && <DiscImageSection />}
        <section className="flex flex-col gap-2">
          <h3 className="m-0 text-sm font-semibold text-secondary">{translate("driveProps.details")}</h3>
          <dl className="grid grid-cols-[max-content_1fr] gap-x-6 gap-y-1 text-md">
            {detailRows(drive).map(([label, value]) => (
              <div key={label} className="contents">
                <dt className="text-secondary">{label}</dt>
                <dd className="m-0 break-all text-primary select-text">{value}</dd>
              </div>
            ))}
          </dl>
        </section>
        {capabilities?.supportsDriveTools && <ToolsSection drive={drive} tools={tools} toolsError={toolsError} busy={busy} run={runTool} opened={opened} />}
      </div>
    </Dialog>
  );
}

export function DrivePropertiesDialog() {
  const id = useUiStore((state) => state.drivePropertiesId);
  if (id === null) return null;
  // Keyed by the id: another drive never shows the first one's messages.
  return <DriveDialogBody key={id} id={id} />;
}
