// Settings > Plugins: the installed plugins with their manifests and validity, the sample
// installation, the switch and removal of each, and its actions and providers run on the
// active tab's chosen items. Runs are one at a time across the page.

import { useCallback, useEffect, useState } from "react";
import { translate } from "../../i18n/translate";
import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import type { InstalledPlugin, PluginListing } from "../../ipc/generated/records";
import { useNotificationStore } from "../../stores/notificationStore";
import { Button } from "../../ui/Button";
import { Callout } from "../../ui/Callout";
import { SpinnerRing } from "../../ui/Feedback";
import { Switch } from "../../ui/Switch";
import { activeTarget } from "../keyboard";
import { actionKey, actionOutput, providerKey, type ProviderKind } from "./pluginRules";

const NOTICE_MS = 2400;

const messageOf = (error: unknown) => normalizeError(error).message;

function notifySuccess(title: string): void {
  useNotificationStore.getState().push({ title, tone: "success", durationMs: NOTICE_MS });
}

interface RunRowProps {
  label: string;
  button: string;
  disabled: boolean;
  running: boolean;
  onRun: () => void;
}

function RunRow({ label, button, disabled, running, onRun }: RunRowProps) {
  return (
    <div className="flex items-center justify-between gap-3 text-sm text-secondary">
      <span className="min-w-0 truncate">{label}</span>
      <Button size="sm" disabled={disabled} onClick={onRun}>
        {running && <SpinnerRing className="mr-1 size-3" />}
        {button}
      </Button>
    </div>
  );
}

interface CardProps {
  plugin: InstalledPlugin;
  running: string | null;
  onSwitch: (enabled: boolean) => void;
  onRemove: () => void;
  onAction: (actionId: string, name: string) => void;
  onProvider: (kind: ProviderKind, providerId: string) => void;
}

function PluginCard({ plugin, running, onSwitch, onRemove, onAction, onProvider }: CardProps) {
  const { manifest } = plugin;
  const blocked = !plugin.valid || !manifest.enabled || running !== null;
  const provider = (kind: ProviderKind, id: string, label: string) => (
    <RunRow
      key={`${kind}:${id}`}
      label={label}
      button={translate("phase14.plugins.test")}
      disabled={blocked}
      running={running === providerKey(manifest.id, kind, id)}
      onRun={() => onProvider(kind, id)}
    />
  );
  return (
    <div className="flex flex-col gap-2 rounded-md border border-border-subtle p-3" data-testid={`plugin-${manifest.id}`}>
      <div className="flex items-start gap-3">
        <div className="flex min-w-0 flex-1 flex-col gap-1">
          <div className="flex min-w-0 items-baseline gap-2">
            <span className="truncate font-semibold text-primary">{manifest.name}</span>
            <span className="shrink-0 text-sm text-tertiary">
              v{manifest.version} · {manifest.id}
            </span>
          </div>
          {manifest.description && <p className="text-sm text-secondary">{manifest.description}</p>}
          <p className="text-sm text-secondary">
            {translate("phase14.plugins.permissions", {
              list: manifest.permissions.length ? manifest.permissions.join(", ") : translate("phase14.plugins.noPermissions"),
            })}
          </p>
          {!plugin.valid && plugin.error && <p className="text-sm text-danger">{plugin.error}</p>}
        </div>
        <Switch checked={manifest.enabled} label={translate("phase14.plugins.enabled", { name: manifest.name })} onCheckedChange={onSwitch} />
        <Button variant="ghost" size="sm" onClick={onRemove}>
          {translate("common.remove")}
        </Button>
      </div>
      {manifest.actions.map((action) => (
        <RunRow
          key={action.id}
          label={`${action.name} (${action.runtime}: ${action.entry})`}
          button={translate("phase14.plugins.run")}
          disabled={blocked}
          running={running === actionKey(manifest.id, action.id)}
          onRun={() => onAction(action.id, action.name)}
        />
      ))}
      {manifest.previewProviders.map((p) =>
        provider("preview", p.id, translate("phase14.plugins.previewProvider", { name: p.name, extensions: p.extensions.join(", ") })),
      )}
      {manifest.columnProviders.map((p) => provider("column", p.id, translate("phase14.plugins.columnProvider", { name: p.name })))}
      {manifest.archiveProviders.map((p) =>
        provider("archive", p.id, translate("phase14.plugins.archiveProvider", { name: p.name, extensions: p.extensions.join(", ") })),
      )}
    </div>
  );
}

export function PluginsPage() {
  const [listing, setListing] = useState<PluginListing | null>(null);
  const [busy, setBusy] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const [output, setOutput] = useState<string | null>(null);
  const [running, setRunning] = useState<string | null>(null);

  // The listing read again; busy and the error are set by the caller.
  const fetchListing = useCallback(
    () =>
      api
        .list_plugins({})
        .then(setListing, (failure: unknown) => setError(messageOf(failure)))
        .finally(() => setBusy(false)),
    [],
  );
  const load = () => {
    setBusy(true);
    setError(null);
    return fetchListing();
  };

  // Opening the section loads the listing: busy starts set.
  useEffect(() => {
    void fetchListing();
  }, [fetchListing]);

  const installSamples = async () => {
    setBusy(true);
    setError(null);
    try {
      await api.install_sample_plugins({});
    } catch (failure) {
      setError(messageOf(failure));
      setBusy(false);
      return;
    }
    await load();
    notifySuccess(translate("phase14.plugins.samplesInstalled"));
  };

  const thenLoad = async (change: () => Promise<unknown>) => {
    try {
      await change();
      await load();
    } catch (failure) {
      setError(messageOf(failure));
    }
  };

  // The run's target, or the message that says there is none.
  const targetPaths = (): string[] | null => {
    const paths = activeTarget()?.paths ?? [];
    if (paths.length === 0) {
      setError(translate("phase14.plugins.selectFirst"));
      return null;
    }
    return paths;
  };

  const runAction = async (pluginId: string, actionId: string) => {
    const paths = targetPaths();
    if (!paths) return;
    setRunning(actionKey(pluginId, actionId));
    setError(null);
    try {
      const result = await api.run_plugin_action({ pluginId, actionId, paths });
      setOutput(actionOutput(result.results));
      notifySuccess(translate("phase14.plugins.ranAction", { name: result.actionName }));
    } catch (failure) {
      setError(messageOf(failure));
    } finally {
      setRunning(null);
    }
  };

  const runProvider = async (pluginId: string, kind: ProviderKind, providerId: string) => {
    const paths = targetPaths();
    if (!paths) return;
    setRunning(providerKey(pluginId, kind, providerId));
    setError(null);
    try {
      setOutput((await api.run_plugin_provider({ pluginId, kind, providerId, paths })).output);
    } catch (failure) {
      setError(messageOf(failure));
    } finally {
      setRunning(null);
    }
  };

  return (
    <div className="flex max-w-[720px] flex-col gap-3">
      <div className="flex flex-wrap items-center gap-2">
        <Button variant="primary" disabled={busy} onClick={() => void installSamples()}>
          {translate("phase14.plugins.installSamples")}
        </Button>
        <Button onClick={() => void load()}>{translate("common.refresh")}</Button>
        {listing && (
          <span className="text-sm text-tertiary">
            {translate("phase14.plugins.apiVersion", { version: listing.apiVersion })} · {listing.pluginsDir}
          </span>
        )}
      </div>
      <p className="text-md text-secondary">{translate("phase14.plugins.description")}</p>
      {error && <Callout tone="danger">{error}</Callout>}
      {busy && !listing && <SpinnerRing className="size-4" />}
      {listing && listing.plugins.length === 0 && <p className="text-md text-secondary">{translate("phase14.plugins.empty")}</p>}
      {listing?.plugins.map((plugin) => (
        <PluginCard
          key={plugin.manifest.id}
          plugin={plugin}
          running={running}
          onSwitch={(enabled) => void thenLoad(() => api.set_plugin_enabled({ pluginId: plugin.manifest.id, enabled }))}
          onRemove={() => void thenLoad(() => api.remove_plugin({ pluginId: plugin.manifest.id }))}
          onAction={(actionId) => void runAction(plugin.manifest.id, actionId)}
          onProvider={(kind, providerId) => void runProvider(plugin.manifest.id, kind, providerId)}
        />
      ))}
      {output !== null && output !== "" && (
        <pre
          data-testid="plugin-output"
          className="max-h-[180px] overflow-auto rounded-md border border-border-subtle p-2 font-mono text-sm break-all whitespace-pre-wrap select-text"
        >
          {output}
        </pre>
      )}
    </div>
  );
}
