// The Help dialog's guide: where to start, where the logs and a diagnostics archive are when
// something goes wrong, and the project's links (through the back end's allow-list).

import { translate } from "../../i18n/translate";
import { useSettingsStore } from "../../stores/settingsStore";
import { DiagnosticsExport, ExternalLink, OpenLogsFolderButton } from "../support";

const TOPICS = ["browse", "find", "organize", "commands", "operations"] as const;

function Links() {
  const info = useSettingsStore((state) => state.appInfo);
  const bugs = info?.issuesUrl || info?.portfolioUrl || "";
  const links = [
    ["help.guide.projectPage", info?.websiteUrl || info?.repositoryUrl || ""],
    ["help.guide.releaseNotes", info?.releasesUrl ?? ""],
    ["help.guide.reportBug", bugs],
  ].filter(([, url]) => url !== "");
  if (!links.length) return null;
  return (
    <section className="flex flex-col gap-1.5" aria-labelledby="help-links-heading">
      <h3 id="help-links-heading" className="text-sm font-semibold text-primary">
        {translate("help.guide.linksHeading")}
      </h3>
      <ul className="flex flex-wrap gap-x-5 gap-y-1.5 text-md">
        {links.map(([label, url]) => (
          <li key={label}>
            <ExternalLink url={url} label={translate(label)} />
          </li>
        ))}
      </ul>
    </section>
  );
}

export function HelpGuide() {
  return (
    <div className="flex flex-col gap-5" data-testid="help-guide">
      <p className="text-md text-secondary">{translate("help.guide.intro")}</p>
      <dl className="grid grid-cols-[max-content_1fr] gap-x-5 gap-y-2.5 text-md">
        {TOPICS.map((topic) => (
          <div key={topic} className="contents">
            <dt className="font-medium text-primary">{translate(`help.guide.topics.${topic}.title`)}</dt>
            <dd className="text-secondary">{translate(`help.guide.topics.${topic}.body`)}</dd>
          </div>
        ))}
      </dl>
      <section className="flex flex-col gap-2" aria-labelledby="help-trouble-heading">
        <h3 id="help-trouble-heading" className="text-sm font-semibold text-primary">
          {translate("help.guide.troubleHeading")}
        </h3>
        <p className="text-md text-secondary">{translate("help.guide.troubleBody")}</p>
        <div className="flex flex-wrap items-start gap-2">
          <OpenLogsFolderButton />
          <div className="min-w-0 flex-1">
            <DiagnosticsExport />
          </div>
        </div>
      </section>
      <Links />
    </div>
  );
}
