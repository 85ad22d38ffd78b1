// The native verbs at the end of a folder view's context menu: the promoted verbs, then "Show
// more options" with the rest of the native menu. The menu is asked for when the block opens
// with new targets; a late answer for targets no longer shown is dropped.

import { useEffect, useState } from "react";
import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import type { ShellMenuResult, ShellVerb } from "../../ipc/generated/records";
import { translate } from "../../i18n/translate";
import { useBrowserStore } from "../../stores/browserStore";
import { useNotificationStore } from "../../stores/notificationStore";
import { SpinnerRing } from "../../ui/Feedback";
import { Icon } from "../../ui/Icon";
import { ContextMenu } from "../../ui/Menu";
import type { ShellVerbBlockProps } from "../menus";
import { filterShellVerbs, promotedShellVerbs, shellRequestKey } from "./shellVerbs";

/** The tab reloads this long after a verb ran, so that what the verb changed has landed. */
const REFRESH_AFTER_MS = 450;

/** The answer for one request key: the menu, or the failure's message. */
interface Answer {
  key: string;
  result: ShellMenuResult | null;
  error: string | null;
}

function runVerb({ tabId, kind, paths, folder }: ShellVerbBlockProps, verb: ShellVerb) {
  const background = kind === "background";
  api
    .invoke_shell_context_menu({ paths: background ? [] : paths, backgroundDir: background ? folder : null, commandId: verb.id })
    .then(() => setTimeout(() => void useBrowserStore.getState().refresh(tabId), REFRESH_AFTER_MS))
    .catch((error: unknown) => useNotificationStore.getState().pushError(normalizeError(error)));
}

function VerbImage({ verb }: { verb: ShellVerb }) {
  if (!verb.iconDataUrl) return undefined;
  return <img src={verb.iconDataUrl} alt="" width={16} height={16} className="size-4 shrink-0 object-contain" />;
}

function VerbEntries({ verbs, run }: { verbs: ShellVerb[]; run: (verb: ShellVerb) => void }) {
  return verbs.map((verb) => {
    if (verb.isSeparator) return <ContextMenu.Separator key={verb.id} />;
    const image = <VerbImage verb={verb} />;
    if (verb.isSubmenu)
      return (
        <ContextMenu.Sub key={`${verb.label}-${verb.id}`}>
          <ContextMenu.SubTrigger leading={verb.iconDataUrl ? image : undefined} label={verb.label} disabled={verb.disabled} />
          <ContextMenu.SubContent className="min-w-[220px]">
            <VerbEntries verbs={verb.children} run={run} />
          </ContextMenu.SubContent>
        </ContextMenu.Sub>
      );
    const label = verb.checked ? (
      <span className="flex items-center gap-1">
        <Icon name="check" size={13} className="text-accent" />
        {verb.label}
      </span>
    ) : (
      verb.label
    );
    return <ContextMenu.Item key={verb.id} leading={verb.iconDataUrl ? image : undefined} label={label} disabled={verb.disabled} onSelect={() => run(verb)} />;
  });
}

export function ShellVerbBlock(props: ShellVerbBlockProps) {
  const { kind, paths, folder } = props;
  const [answer, setAnswer] = useState<Answer | null>(null);
  const key = shellRequestKey(kind, paths, folder);
  const wanted = kind === "item" ? paths.length > 0 : folder !== null && folder !== "";

  useEffect(() => {
    if (!wanted) return;
    let current = true;
    const timer = setTimeout(() => {
      api
        .get_shell_context_menu({ paths: kind === "item" ? paths : [], backgroundDir: kind === "item" ? null : folder, forceRefresh: false })
        .then((result) => current && setAnswer({ key, result, error: null }))
        .catch((error: unknown) => current && setAnswer({ key, result: null, error: normalizeError(error).message }));
    }, 0);
    return () => {
      current = false;
      clearTimeout(timer);
    };
    // The key stands for the targets: a new array with the same paths asks nothing again.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [key, wanted]);

  // An answer for other targets is not this menu's; while this one's is out, the menu loads.
  const state = answer?.key === key ? answer : null;
  const loading = wanted && state === null;
  const result = state?.result ?? null;
  const verbs = result && !loading ? result.verbs : [];
  const promoted = promotedShellVerbs(verbs);
  const filtered = filterShellVerbs(verbs, kind);
  const run = (verb: ShellVerb) => runVerb(props, verb);

  return (
    <>
      {promoted.map((verb) => (
        <ContextMenu.Item
          key={`promoted-${verb.id}`}
          icon={verb.iconDataUrl ? undefined : "moreHorizontal"}
          leading={<span className="w-4 shrink-0" aria-hidden="true" />}
          label={verb.label}
          onSelect={() => run(verb)}
        />
      ))}
      <ContextMenu.Sub>
        <ContextMenu.SubTrigger icon="moreHorizontal" label={translate("menuExtra.showMoreOptions")} />
        <ContextMenu.SubContent data-testid="shell-verbs" className="max-h-[min(420px,var(--radix-popper-available-height))] min-w-[240px]">
          {loading && (
            <div className="flex items-center gap-2 px-2 py-1.5 text-sm text-secondary">
              <SpinnerRing />
              {translate("shellMenu.loading")}
            </div>
          )}
          {state?.error && <div className="px-2 py-1.5 text-xs text-danger">{state.error}</div>}
          {result?.warning && <div className="max-w-[280px] px-2 py-1.5 text-xs text-warning">{result.warning}</div>}
          {verbs.length > 0 && filtered.length === 0 && <ContextMenu.Label>{translate("shellMenu.empty")}</ContextMenu.Label>}
          {filtered.length > 0 && <VerbEntries verbs={filtered} run={run} />}
        </ContextMenu.SubContent>
      </ContextMenu.Sub>
    </>
  );
}
