// The Providers page: libraries, portable devices, network mounts, WSL and the external index
// connectors. Its three lists load together when it opens and on Refresh, and are replaced only
// when all three answered; the first failure shows in the page's banner.

import { useCallback, useEffect, useState } from "react";
import { translate } from "../../../i18n/translate";
import { api } from "../../../ipc/api";
import { normalizeError } from "../../../ipc/errors";
import type { ExternalIndexConnector, PortableDevice, WindowsLibrary } from "../../../ipc/generated/records";
import { Button } from "../../../ui/Button";
import { Callout } from "../../../ui/Callout";
import { NetworkMountsSection } from "../../network";
import { ConnectorSection } from "../../search-settings";
import { LibrariesSection, PortableDevicesSection } from "../../this-pc";
import { WslProvidersSection } from "../../wsl";

interface ProviderLists {
  libraries: WindowsLibrary[];
  devices: PortableDevice[];
  connectors: ExternalIndexConnector[];
}

const NO_LISTS: ProviderLists = { libraries: [], devices: [], connectors: [] };

export function ProvidersPage() {
  const [lists, setLists] = useState<ProviderLists>(NO_LISTS);
  const [busy, setBusy] = useState(true);
  const [error, setError] = useState<string | null>(null);

  // Sets state only in the answers' callbacks, so the first load can start from an effect.
  const fetchLists = useCallback(
    () =>
      Promise.all([api.list_libraries(), api.list_portable_devices(), api.list_external_index_connectors()])
        .then(
          ([libraries, devices, connectors]) => {
            setLists({ libraries, devices, connectors });
            setError(null);
          },
          (failure: unknown) => setError(normalizeError(failure).message),
        )
        .finally(() => setBusy(false)),
    [],
  );

  useEffect(() => {
    void fetchLists();
  }, [fetchLists]);

  const refresh = () => {
    setBusy(true);
    void fetchLists();
  };

  return (
    <div className="flex flex-col gap-6">
      <div className="flex items-center justify-end gap-2">
        {error && (
          <Callout tone="danger" className="flex-1">
            {error}
          </Callout>
        )}
        <Button size="sm" disabled={busy} onClick={refresh}>
          {translate("common.refresh")}
        </Button>
      </div>
      <LibrariesSection libraries={lists.libraries} />
      <PortableDevicesSection devices={lists.devices} />
      <NetworkMountsSection />
      <WslProvidersSection />
      <ConnectorSection connectors={lists.connectors} loading={busy} onError={setError} />
    </div>
  );
}
