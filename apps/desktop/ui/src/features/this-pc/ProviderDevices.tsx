// Settings > Providers, the Libraries and Portable devices sections. The panel loads both lists
// together with its other lists and hands them in; the device button behaves as on the
// Computer page.

import type { PortableDevice, WindowsLibrary } from "../../ipc/generated/records";
import { translate } from "../../i18n/translate";
import { Button } from "../../ui/Button";
import { openFolder } from "../../views/navigation";
import { openDeviceInFileManager } from "./deviceActions";

export function LibrariesSection({ libraries }: { libraries: readonly WindowsLibrary[] }) {
  return (
    <section className="flex flex-col gap-2" data-testid="providers-libraries">
      <h3 className="text-sm font-semibold tracking-wide text-secondary">{translate("computer.libraries")}</h3>
      <p className="text-sm text-tertiary">{translate("computer.librariesHint")}</p>
      {libraries.length ? (
        libraries.map((library) => (
          <div key={library.id} className="flex flex-wrap items-center gap-2">
            <span className="font-medium text-primary">{library.name}</span>
            {library.paths.map((path) => (
              <Button key={path} size="sm" title={path} onClick={() => openFolder(path)}>
                {path}
              </Button>
            ))}
          </div>
        ))
      ) : (
        <p className="text-md text-tertiary">{translate("computer.noLibraries")}</p>
      )}
    </section>
  );
}

export function PortableDevicesSection({ devices }: { devices: readonly PortableDevice[] }) {
  return (
    <section className="flex flex-col gap-2" data-testid="providers-devices">
      <h3 className="text-sm font-semibold tracking-wide text-secondary">{translate("computer.portableHeading")}</h3>
      <p className="text-sm text-tertiary">{translate("computer.portableHint")}</p>
      {devices.length ? (
        devices.map((device) => (
          <div key={device.id} className="flex items-center gap-3">
            <div className="flex min-w-0 flex-1 flex-col">
              <span className="truncate font-medium text-primary">{device.name}</span>
              <span className="truncate text-sm text-tertiary">{`${device.detail} · ${device.path}`}</span>
            </div>
            <Button size="sm" onClick={() => void openDeviceInFileManager(device)}>
              {translate("computer.openInFileManager")}
            </Button>
          </div>
        ))
      ) : (
        <p className="text-md text-tertiary">{translate("computer.noPortable")}</p>
      )}
    </section>
  );
}
