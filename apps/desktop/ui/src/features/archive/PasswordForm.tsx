// A password field with its submit button; the archive error page and the open dialog share it.

import { useState, type ReactNode } from "react";
import { translate } from "../../i18n/translate";
import { Button } from "../../ui/Button";
import { TextField } from "../../ui/TextField";

interface PasswordFormProps {
  submitLabel: string;
  wrong: boolean;
  onSubmit: (password: string) => void;
  /** Buttons drawn after the submit button. */
  extra?: ReactNode;
}

export function PasswordForm({ submitLabel, wrong, onSubmit, extra }: PasswordFormProps) {
  const [password, setPassword] = useState("");
  return (
    <form
      className="flex w-full max-w-[360px] flex-col gap-3 text-left"
      onSubmit={(event) => {
        event.preventDefault();
        if (password) onSubmit(password);
      }}
    >
      <TextField
        type="password"
        autoFocus
        autoComplete="off"
        label={translate("archive.password")}
        value={password}
        error={wrong ? translate("archive.wrongPassword") : undefined}
        onChange={(event) => setPassword(event.target.value)}
      />
      <div className="flex justify-end gap-2">
        {extra}
        <Button type="submit" variant="primary" disabled={!password}>
          {submitLabel}
        </Button>
      </div>
    </form>
  );
}
