// Why an archive could not be listed. An archive that needs a password asks for it here and
// lists again with it; every other failure is the folder error page.

import { translate } from "../../i18n/translate";
import type { ErrorRecord } from "../../ipc/errors";
import type { BrowserTab } from "../../model/tab";
import { passwordFailure } from "../../services/archivePasswords";
import { useBrowserStore } from "../../stores/browserStore";
import { Button } from "../../ui/Button";
import { Icon } from "../../ui/Icon";
import { FolderErrorPage } from "../../views/FolderErrorPage";
import { PasswordForm } from "./PasswordForm";

/** Lists the archive again with the password typed; the tab keeps it for the archive's other levels. */
function unlockArchive(tabId: string, password: string): Promise<void> {
  const store = useBrowserStore.getState();
  store.patchTab(tabId, { archivePassword: password });
  return store.loadTab(tabId, { recordRecent: false });
}

export function ArchiveErrorPage({ tab }: { tab: BrowserTab }) {
  const error = tab.error as ErrorRecord;
  const failure = passwordFailure(error);
  if (!failure) return <FolderErrorPage tabId={tab.id} error={error} path={tab.location.path} />;
  return (
    <div data-testid="archive-password" className="flex flex-1 flex-col items-center justify-center gap-3 px-8 text-center">
      <span className="flex size-11 items-center justify-center rounded-full bg-subtle text-(--icon-archive)">
        <Icon name="lock" size={22} />
      </span>
      <div className="text-lg font-semibold text-primary">{translate("archive.passwordTitle")}</div>
      <div className="max-w-[460px] text-md text-secondary">{translate("archive.passwordHint")}</div>
      <PasswordForm
        // A refused password starts the field over.
        key={tab.lastLoadedAt + (tab.archivePassword ?? "")}
        submitLabel={translate("archive.unlock")}
        wrong={failure === "wrong-password"}
        onSubmit={(password) => void unlockArchive(tab.id, password)}
        extra={<Button onClick={() => void useBrowserStore.getState().goUp(tab.id)}>{translate("browser.errorPage.enclosingFolder")}</Button>}
      />
    </div>
  );
}
