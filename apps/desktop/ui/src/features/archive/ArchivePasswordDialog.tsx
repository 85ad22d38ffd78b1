// Asks for the password of an encrypted item being opened from an archive, or of an archive
// whose items are being extracted.

import { useStore } from "zustand";
import { translate } from "../../i18n/translate";
import { archivePasswords } from "../../services/archivePasswords";
import { Button } from "../../ui/Button";
import { Dialog } from "../../ui/Dialog";
import { PasswordForm } from "./PasswordForm";

export function ArchivePasswordDialog() {
  const pending = useStore(archivePasswords, (state) => state.pending);
  const answer = archivePasswords.getState().answer;
  const extracting = pending?.purpose === "extract";
  return (
    <Dialog
      open={pending !== null}
      onOpenChange={(open) => {
        if (!open) answer(null);
      }}
      title={translate("archive.openPasswordTitle", { name: pending?.name ?? "" })}
      description={translate(extracting ? "archive.extractPasswordHint" : "archive.openPasswordHint")}
      size="sm"
    >
      {pending && (
        <PasswordForm
          submitLabel={translate(extracting ? "archive.extract" : "archive.open")}
          wrong={pending.wrong}
          onSubmit={(password) => answer(password)}
          extra={<Button onClick={() => answer(null)}>{translate("common.cancel")}</Button>}
        />
      )}
    </Dialog>
  );
}
