// The shortcut section of the Get Info panel, for one item with a link record or a symbolic
// link: the target, whether it is broken, a new target when the link can take one, and a way
// to the original. The panel reloads its item after a change.

import { useState } from "react";
import { translate } from "../../i18n/translate";
import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import type { LinkInfo } from "../../ipc/generated/records";
import { Button } from "../../ui/Button";
import { TextField } from "../../ui/TextField";
import { revealOriginal } from "./linkStore";

interface ShortcutInfoSectionProps {
  path: string;
  name: string;
  link: LinkInfo | null;
  onChanged: () => void;
}

const brokenText = (info: LinkInfo) => translate(info.loopDetected ? "links.infoLoop" : "links.infoMissing");

export function ShortcutInfoSection({ path, name, link, onChanged }: ShortcutInfoSectionProps) {
  const [target, setTarget] = useState(link?.target ?? "");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const changeTarget = async () => {
    if (!target.trim()) return setError(translate("links.targetRequired"));
    setBusy(true);
    setError(null);
    try {
      await api.update_link_target({ path, target: target.trim() });
      onChanged();
    } catch (failure) {
      setError(normalizeError(failure).message);
    } finally {
      setBusy(false);
    }
  };
  const showOriginal = async () => {
    setError(null);
    try {
      await revealOriginal(null, path, name, (info) => setError(brokenText(info)));
    } catch (failure) {
      setError(normalizeError(failure).message);
    }
  };

  const broken = link !== null && (link.broken || link.loopDetected);
  return (
    <section className="flex flex-col gap-2">
      <h3 className="text-sm font-semibold text-secondary">{translate("links.target")}</h3>
      {link ? (
        <>
          <div className="flex min-w-0 items-center gap-2">
            <span className="min-w-0 flex-1 truncate font-mono text-sm text-primary select-text">{link.targetDisplay}</span>
            <span className="rounded-sm bg-subtle px-1.5 py-0.5 text-xs font-semibold text-secondary uppercase">{link.kind}</span>
            {broken && <span className="rounded-sm bg-danger-soft px-1.5 py-0.5 text-xs font-semibold text-danger">{translate("getInfo.shortcutBroken")}</span>}
          </div>
          {broken && <p className="text-sm text-danger">{brokenText(link)}</p>}
          {link.editable && (
            <div className="flex items-end gap-2">
              <div className="min-w-0 flex-1">
                <TextField
                  aria-label={translate("links.targetLabel")}
                  placeholder={translate("links.infoTargetPlaceholder")}
                  value={target}
                  onChange={(event) => setTarget(event.target.value)}
                  spellCheck={false}
                />
              </div>
              <Button disabled={busy || !target.trim()} onClick={() => void changeTarget()}>
                {translate("links.changeTarget")}
              </Button>
            </div>
          )}
          {error && (
            <p role="alert" className="text-sm text-danger">
              {error}
            </p>
          )}
          <div>
            <Button size="sm" onClick={() => void showOriginal()}>
              {translate("links.showOriginal")}
            </Button>
          </div>
        </>
      ) : (
        <p className="text-sm text-danger">{translate("links.infoMissing")}</p>
      )}
    </section>
  );
}
