// The Linux (WSL) section of the Computer page and the WSL distributions section of
// Settings > Providers.

import { useEffect } from "react";
import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import type { WslDistro } from "../../ipc/generated/records";
import { translate } from "../../i18n/translate";
import { notices } from "../../services/notices";
import { usePlatformStore } from "../../stores/platformStore";
import { Button } from "../../ui/Button";
import { Spinner } from "../../ui/Feedback";
import { PageSection } from "../../ui/Section";
import { openFolder } from "../../views/navigation";
import { computerTooltip } from "./wslRules";

const refreshWsl = () => void usePlatformStore.getState().refreshWsl();

export function WslComputerSection() {
  const wsl = usePlatformStore((state) => state.wsl);
  const loading = usePlatformStore((state) => state.wslLoading);
  let body;
  if (loading && !wsl) {
    body = (
      <div role="status" className="flex items-center gap-2 text-md text-secondary">
        <Spinner />
        {translate("sidebar.wslLoading")}
      </div>
    );
  } else if (wsl?.available && wsl.distros.length) {
    body = (
      <div className="flex flex-wrap gap-2">
        {wsl.distros.map((distro) => (
          <Button key={distro.name} title={computerTooltip(distro)} onClick={() => openFolder(distro.windowsPath)}>
            {distro.name}
          </Button>
        ))}
      </div>
    );
  } else {
    body = <p className="text-md text-tertiary">{wsl?.message || translate("sidebar.wslUnavailable")}</p>;
  }
  return (
    <PageSection
      title={translate("sidebar.wsl")}
      icon="terminal"
      aside={
        <Button size="sm" variant="ghost" disabled={loading} onClick={refreshWsl}>
          {loading && <Spinner />}
          {translate("driveProps.refresh")}
        </Button>
      }
    >
      {body}
    </PageSection>
  );
}

async function distroAction(call: () => Promise<unknown>, refresh: boolean): Promise<void> {
  try {
    await call();
  } catch (failure) {
    notices.getState().pushError(normalizeError(failure));
    return;
  }
  if (refresh) refreshWsl();
}

function DistroRow({ distro }: { distro: WslDistro }) {
  const name = distro.name;
  const text = `${name} · ${distro.state}${distro.isDefault ? ` · ${translate("sidebar.wslDefault")}` : ""}`;
  return (
    <li className="flex items-center gap-2 px-3 py-2">
      <span className="min-w-0 flex-1 truncate text-md text-primary">{text}</span>
      <Button size="sm" onClick={() => void distroAction(() => api.set_wsl_default_distro({ distro: name }), true)}>
        {translate("phase14.providers.wslSetDefault")}
      </Button>
      <Button size="sm" onClick={() => void distroAction(() => api.terminate_wsl_distro({ distro: name }), true)}>
        {translate("phase14.providers.wslTerminate")}
      </Button>
      <Button size="sm" onClick={() => void distroAction(() => api.launch_wsl_distro({ distro: name }), false)}>
        {translate("phase14.providers.wslLaunch")}
      </Button>
    </li>
  );
}

/** Absent unless the platform has WSL; opening it refreshes the WSL state. */
export function WslProvidersSection() {
  const supported = usePlatformStore((state) => state.capabilities?.supportsWsl === true);
  const wsl = usePlatformStore((state) => state.wsl);
  useEffect(() => {
    if (supported) refreshWsl();
  }, [supported]);
  if (!supported) return null;
  return (
    <section className="flex flex-col gap-2" data-testid="wsl-providers">
      <h3 className="text-sm font-semibold tracking-wide text-secondary">{translate("phase14.providers.wslHeading")}</h3>
      <p className="text-sm text-tertiary">{translate("phase14.providers.wslHint")}</p>
      {wsl?.distros.length ? (
        <ul className="flex flex-col divide-y divide-border-subtle rounded-lg border border-border-subtle bg-surface">
          {wsl.distros.map((distro) => (
            <DistroRow key={distro.name} distro={distro} />
          ))}
        </ul>
      ) : (
        <p className="text-md text-tertiary">{wsl?.message || translate("phase14.providers.wslEmpty")}</p>
      )}
    </section>
  );
}
