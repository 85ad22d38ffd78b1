// The Open With dialog: the file's programs as buttons, and a field for any other program file.
// It is mounted afresh for each path, so a new path starts without an error or a typed program.

import { useEffect, useState } from "react";
import { translate } from "../../i18n/translate";
import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import type { OpenWithApp } from "../../ipc/generated/records";
import { useUiStore } from "../../stores/uiStore";
import { Button } from "../../ui/Button";
import { Callout } from "../../ui/Callout";
import { Dialog } from "../../ui/Dialog";
import { TextField } from "../../ui/TextField";
import { CHOOSER_ID } from "./openWithApps";

/** The last non-empty segment of the path, or the whole path. */
function itemName(path: string): string {
  return (
    path
      .split(/[\\/]/)
      .filter((segment) => segment !== "")
      .pop() ?? path
  );
}

function OpenWithContent({ path }: { path: string }) {
  const close = useUiStore((state) => state.closeOpenWith);
  const [apps, setApps] = useState<OpenWithApp[] | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [programShown, setProgramShown] = useState(false);
  const [program, setProgram] = useState("");

  useEffect(() => {
    let live = true;
    api
      .open_with_apps({ path })
      .then((answer) => live && setApps(answer))
      .catch((failure: unknown) => live && setError(normalizeError(failure).message));
    return () => {
      live = false;
    };
  }, [path]);

  const attempt = (call: Promise<unknown>) => void call.then(close).catch((failure: unknown) => setError(normalizeError(failure).message));
  const choose = (app: OpenWithApp) => attempt(app.id === CHOOSER_ID ? api.open_with_chooser({ path }) : api.open_with_app({ path, appId: app.id }));
  const chosenProgram = program.trim();
  const openProgram = () => chosenProgram && attempt(api.open_with_program({ program: chosenProgram, path }));

  return (
    <Dialog
      open
      onOpenChange={(open) => !open && close()}
      title={translate("openWith.title")}
      description={translate("openWith.description", { name: itemName(path) })}
      size="sm"
      footer={<Button onClick={close}>{translate("common.close")}</Button>}
    >
      <div data-testid="open-with-dialog" className="flex flex-col gap-3">
        {apps === null && !error && <p className="text-sm text-tertiary">{translate("common.loading")}</p>}
        {apps?.length === 0 && <p className="text-sm text-tertiary">{translate("openWith.noApps")}</p>}
        {apps && apps.length > 0 && (
          <ul className="flex flex-col gap-1">
            {apps.map((app) => (
              <li key={app.id}>
                <Button variant="ghost" className="w-full justify-between" onClick={() => choose(app)}>
                  <span className="truncate text-primary">{app.name}</span>
                  {app.isDefault && <span className="text-xs text-tertiary">{translate("openWith.defaultApp")}</span>}
                </Button>
              </li>
            ))}
          </ul>
        )}
        {error && <Callout tone="danger">{error}</Callout>}
        {programShown ? (
          <form
            className="flex flex-col gap-2"
            onSubmit={(event) => {
              event.preventDefault();
              openProgram();
            }}
          >
            <TextField
              autoFocus
              label={translate("openWith.other")}
              placeholder={translate("openWith.programPlaceholder")}
              value={program}
              onChange={(event) => setProgram(event.target.value)}
            />
            <div className="flex justify-end gap-2">
              <Button type="button" onClick={() => setProgramShown(false)}>
                {translate("common.cancel")}
              </Button>
              <Button type="submit" variant="primary" disabled={!chosenProgram}>
                {translate("openWith.open")}
              </Button>
            </div>
          </form>
        ) : (
          <Button className="self-start" onClick={() => setProgramShown(true)}>
            {translate("openWith.other")}
          </Button>
        )}
      </div>
    </Dialog>
  );
}

export function OpenWithDialog() {
  const path = useUiStore((state) => state.openWithPath);
  return path ? <OpenWithContent key={path} path={path} /> : null;
}
