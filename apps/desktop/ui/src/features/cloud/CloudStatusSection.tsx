// The cloud status of one item in the Get Info dialog and the details pane: the provider, the
// status badge, its detail and the provider's actions.

import { useEffect, useState } from "react";
import type { CloudFileStatus } from "../../ipc/generated/records";
import { translate } from "../../i18n/translate";
import { badgeTextKey, containingRoot, useProvidersStore } from "../../providers";
import { useBrowserStore } from "../../stores/browserStore";
import { Button } from "../../ui/Button";
import { cn } from "../../ui/cn";
import { Spinner } from "../../ui/Feedback";
import { Icon } from "../../ui/Icon";
import { invokeCloudAction, useCloudActions } from "./cloudActions";
import { CloudProviderIcon } from "./CloudParts";

function CloudStatusBadge({ status }: { status: CloudFileStatus }) {
  const choice = badgeTextKey(status);
  if (!choice) return null;
  const text = "key" in choice ? translate(choice.key) : choice.text;
  return (
    <span
      role="status"
      aria-label={translate("cloud.status.aria", { status: text })}
      title={status.detail || text}
      className={cn(
        "inline-flex items-center gap-1 rounded-full px-2 py-0.5 text-xs font-medium",
        status.onlineOnly ? "bg-accent-soft text-accent" : "bg-subtle text-secondary",
      )}
    >
      <Icon name="cloud" size={12} />
      {text}
    </span>
  );
}

function CloudActionButtons({ paths, onInvoked }: { paths: string[]; onInvoked?: () => void }) {
  const { actions, loading, error, reload } = useCloudActions(paths, true);
  const [running, setRunning] = useState<string | null>(null);
  if (loading && !actions.length) {
    return (
      <span className="flex items-center gap-2 text-sm text-tertiary">
        <Spinner />
        {translate("common.loading")}
      </span>
    );
  }
  if (error) {
    return (
      <Button size="sm" onClick={reload}>
        {translate("common.retry")}
      </Button>
    );
  }
  if (!actions.length) return null;
  return (
    <div className="flex flex-wrap gap-1.5">
      {actions.map((action) => (
        <Button
          key={action.id}
          size="sm"
          title={action.detail || action.label}
          disabled={running !== null}
          onClick={async () => {
            setRunning(action.id);
            const ran = await invokeCloudAction(paths, action);
            setRunning(null);
            if (!ran) return;
            reload();
            onInvoked?.();
          }}
        >
          {running === action.id && <Spinner />}
          {action.label}
        </Button>
      ))}
    </div>
  );
}

export function CloudStatusSection({ paths, onInvoked }: { paths: string[]; onInvoked?: () => void }) {
  const first = paths[0] ?? "";
  const platform = useBrowserStore((state) => state.platform);
  const status = useProvidersStore((state) => state.cloudStatus[first]);
  const root = useProvidersStore((state) => containingRoot(first, state.cloudRoots, platform));
  const pathKey = paths.join("\n");
  useEffect(() => {
    if (root && !status && pathKey) void useProvidersStore.getState().loadCloudStatuses(pathKey.split("\n"));
  }, [root, status, pathKey]);
  if (!first || (!root && !status?.cloud)) return null;
  const shown: CloudFileStatus = status ?? {
    path: first,
    cloud: true,
    provider: root?.provider,
    rootId: root?.id,
    onlineOnly: false,
    alwaysKeep: false,
    availability: "unknown",
    attributes: [],
    label: root?.label,
    detail: root?.detail,
  };
  return (
    <section className="flex flex-col gap-2 rounded-lg border border-border-subtle p-3" data-testid="cloud-status">
      <div className="flex items-center gap-2">
        <CloudProviderIcon provider={shown.provider ?? root?.provider} icon={root?.icon} />
        <span className="flex-1 font-medium text-primary">{root?.label ?? translate("cloud.status.heading")}</span>
        <CloudStatusBadge status={shown} />
      </div>
      {shown.detail && <p className="text-sm text-secondary">{shown.detail}</p>}
      {root && <CloudActionButtons paths={paths} onInvoked={onInvoked} />}
    </section>
  );
}
