// Get Info's Open With part: for one file, its programs as buttons (a failure shows under them)
// and "Choose Another App…"; for several items or a folder, a line saying it is for one file.

import { useEffect, useState } from "react";
import { translate } from "../../i18n/translate";
import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import type { OpenWithApp } from "../../ipc/generated/records";
import { useUiStore } from "../../stores/uiStore";
import { Button } from "../../ui/Button";
import { Callout } from "../../ui/Callout";
import { CHOOSER_ID, openWithApps } from "./openWithApps";

function FilePrograms({ path }: { path: string }) {
  const [apps, setApps] = useState<OpenWithApp[] | null>(null);
  const [error, setError] = useState<string | null>(null);
  useEffect(() => {
    let live = true;
    void openWithApps(path).then((answer) => live && setApps(answer.filter((app) => app.id !== CHOOSER_ID)));
    return () => {
      live = false;
    };
  }, [path]);
  const open = (app: OpenWithApp) => {
    setError(null);
    void api.open_with_app({ path, appId: app.id }).catch((failure: unknown) => setError(normalizeError(failure).message));
  };
  const chooseAnother = () => {
    // One window-level dialog at a time: Get Info gives way to the Open With dialog.
    useUiStore.getState().closeGetInfo();
    useUiStore.getState().openOpenWith(path);
  };
  return (
    <>
      {apps === null && <p className="text-sm text-tertiary">{translate("common.loading")}</p>}
      {apps && apps.length > 0 && (
        <ul className="flex flex-wrap gap-1.5" data-testid="get-info-open-with">
          {apps.map((app) => (
            <li key={app.id}>
              <Button size="sm" variant={app.isDefault ? "primary" : "secondary"} onClick={() => open(app)}>
                {app.name}
              </Button>
            </li>
          ))}
        </ul>
      )}
      {error && <Callout tone="danger">{error}</Callout>}
      <Button size="sm" variant="ghost" className="self-start" onClick={chooseAnother}>
        {translate("getInfo.openWithChoose")}
      </Button>
    </>
  );
}

/** `file` is the one file the panel shows, or null for several items or a folder. */
export function OpenWithInfo({ file }: { file: string | null }) {
  return file ? <FilePrograms key={file} path={file} /> : <p className="text-sm text-tertiary">{translate("getInfo.mixed")}</p>;
}
