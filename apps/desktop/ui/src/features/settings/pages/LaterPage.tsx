// A page whose settings belong to another part of the program: what it will hold.

import { translate } from "../../../i18n/translate";
import { Callout } from "../../../ui/Callout";

export function LaterPage({ page }: { page: string }) {
  return (
    <div className="flex flex-col gap-3">
      <p className="text-md text-secondary">{translate(`settings.holds.${page}`)}</p>
      <Callout tone="info">{translate("settings.holds.later")}</Callout>
    </div>
  );
}
