// Settings > Providers, network mounts: Connect to Server prefilled with the schemes GVFS mounts.

import { translate } from "../../i18n/translate";
import { useUiStore } from "../../stores/uiStore";
import { Button } from "../../ui/Button";

const SCHEMES: readonly [string, string][] = [
  ["SFTP", "sftp://"],
  ["WebDAV", "dav://"],
  ["NFS", "nfs://"],
];

export function NetworkMountsSection() {
  const open = useUiStore((state) => state.openNetworkDialog);
  return (
    <section className="flex flex-col gap-2" data-testid="network-mounts">
      <h3 className="text-sm font-semibold tracking-wide text-secondary">{translate("phase14.providers.networkHeading")}</h3>
      <p className="text-sm text-tertiary">{translate("phase14.providers.networkHint")}</p>
      <div className="flex gap-2">
        {SCHEMES.map(([name, uri]) => (
          <Button key={name} size="sm" onClick={() => open("connect", uri)}>
            {name}
          </Button>
        ))}
      </div>
    </section>
  );
}
