// The waiting view of a folder inside a WSL distribution, which can take seconds to answer.

import type { BrowserTab } from "../../model/tab";
import { translate } from "../../i18n/translate";
import { useBrowserStore } from "../../stores/browserStore";
import { Button } from "../../ui/Button";
import { Spinner } from "../../ui/Feedback";
import { isWslPath } from "./wslRules";

/** A loading tab with no entries yet at a WSL path, unless it is the columns view of a local folder. */
export const waitsOnWsl = (tab: BrowserTab): boolean =>
  tab.loading && !tab.entries.length && isWslPath(tab.location.path) && !(tab.viewMode === "columns" && tab.location.provider === "local");

export function WslWaitingView({ tab }: { tab: BrowserTab }) {
  return (
    <div className="flex flex-1 items-center justify-center">
      <div role="status" aria-live="polite" className="flex max-w-[420px] flex-col items-center gap-2 text-center">
        <Spinner />
        <span className="font-semibold text-primary">{translate("browser.wsl.loading")}</span>
        <span className="text-md text-secondary">{translate("browser.wsl.loadingHint")}</span>
        <Button onClick={() => useBrowserStore.getState().stopLoading(tab.id)}>{translate("browser.wsl.cancel")}</Button>
      </div>
    </div>
  );
}
