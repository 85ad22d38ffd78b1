// About & Updates: who the program is (its name and version, its maker, web links, licence and
// global shortcut) with the logs folder, then the update settings and status.

import type { ReactNode } from "react";
import { ProgramMark } from "../../feedback";
import { UpdatesSection } from "../../updates";
import { translate } from "../../../i18n/translate";
import type { AppInfo } from "../../../ipc/generated/records";
import { useSettingsStore } from "../../../stores/settingsStore";
import { ExternalLink, OpenLogsFolderButton } from "../../support";

function IdentityRow({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="flex min-w-0 items-baseline gap-4 px-3.5 py-2.5">
      <dt className="w-36 shrink-0 text-md text-secondary">{label}</dt>
      <dd className="min-w-0 flex-1 text-md text-primary">{children}</dd>
    </div>
  );
}

/** The identity rows; a link the build does not publish is left out, the site falling back to the repository. */
function Identity({ info }: { info: AppInfo }) {
  const website = info.websiteUrl || info.repositoryUrl || "";
  return (
    <section className="flex flex-col gap-3" aria-labelledby="about-heading" data-testid="about-identity">
      <div className="flex items-center gap-3">
        <ProgramMark size={36} />
        <div className="flex flex-col">
          <h3 id="about-heading" className="text-lg font-semibold text-primary">
            {info.name}
          </h3>
          <span className="text-sm text-secondary tabular-nums">{translate("settings.about.version", { version: info.version })}</span>
        </div>
      </div>
      <dl className="flex flex-col divide-y divide-border-subtle rounded-lg border border-border-subtle bg-surface">
        <IdentityRow label={translate("settings.about.developer")}>{info.developer}</IdentityRow>
        {website && (
          <IdentityRow label={translate("settings.about.website")}>
            <ExternalLink url={website} />
          </IdentityRow>
        )}
        {info.portfolioUrl && (
          <IdentityRow label={translate("settings.about.portfolio")}>
            <ExternalLink url={info.portfolioUrl} />
          </IdentityRow>
        )}
        <IdentityRow label={translate("settings.about.license")}>{info.license}</IdentityRow>
        {info.globalShortcut && (
          <IdentityRow label={translate("settings.about.globalShortcut")}>
            <kbd className="keycap">{info.globalShortcut}</kbd>
          </IdentityRow>
        )}
      </dl>
      <div>
        <OpenLogsFolderButton />
      </div>
    </section>
  );
}

export function AboutPage() {
  const info = useSettingsStore((state) => state.appInfo);
  return (
    <div className="flex flex-col gap-6">
      {info && <Identity info={info} />}
      <UpdatesSection />
    </div>
  );
}
