// Why a folder could not be shown, with Retry, the enclosing folder and the details to copy.

import { translate } from "../i18n/translate";
import type { ErrorRecord } from "../ipc/errors";
import { useBrowserStore } from "../stores/browserStore";
import { useNotificationStore } from "../stores/notificationStore";
import { Button } from "../ui/Button";
import { Icon } from "../ui/Icon";

const PAGES: Record<string, [string, string]> = {
  NOT_FOUND: ["notFoundTitle", "notFoundHint"],
  ACCESS_DENIED: ["accessDeniedTitle", "accessDeniedHint"],
  NOT_A_DIRECTORY: ["notDirectoryTitle", "notDirectoryHint"],
  NETWORK_UNAVAILABLE: ["networkTitle", "genericHint"],
};

export function errorPageTitle(error: ErrorRecord): string {
  return translate(`browser.errorPage.${(PAGES[error.code] ?? ["genericTitle"])[0]}`);
}

function detailsText(error: ErrorRecord): string {
  const lines: [string, string | undefined][] = [
    ["code", error.code],
    ["message", error.message],
    ["detail", error.detail],
    ["location", error.location],
  ];
  return lines.flatMap(([name, value]) => (value ? [`${name}: ${value}`] : [])).join("\n");
}

export function FolderErrorPage({ tabId, error, path }: { tabId: string; error: ErrorRecord; path: string }) {
  const [, hint] = PAGES[error.code] ?? ["genericTitle", "genericHint"];
  const store = useBrowserStore.getState();
  const copy = async () => {
    await navigator.clipboard?.writeText(detailsText(error)).catch(() => undefined);
    useNotificationStore.getState().push({ title: translate("browser.errorPage.copied"), description: error.code, tone: "success", durationMs: 2500 });
  };
  return (
    <div role="alert" className="flex flex-1 flex-col items-center justify-center gap-3 px-8 text-center" data-testid="folder-error">
      <span className="flex size-11 items-center justify-center rounded-full bg-danger-soft text-danger">
        <Icon name="danger" size={22} />
      </span>
      <div className="text-lg font-semibold text-primary">{errorPageTitle(error)}</div>
      <div className="max-w-[460px] text-md text-secondary">{translate(`browser.errorPage.${hint}`)}</div>
      <div className="max-w-[560px] text-md break-all text-tertiary">
        {error.message} · {error.location ?? path}
      </div>
      {error.detail && (
        <pre className="max-w-[560px] rounded-md border border-border-subtle bg-subtle px-3 py-2 text-left font-mono text-sm break-all whitespace-pre-wrap text-secondary select-text">
          {error.detail}
        </pre>
      )}
      <div className="mt-1 flex gap-2">
        <Button variant="primary" onClick={() => void store.retry(tabId)}>
          {translate("common.retry")}
        </Button>
        <Button onClick={() => void store.goUp(tabId)}>{translate("browser.errorPage.enclosingFolder")}</Button>
        <Button variant="ghost" onClick={() => void copy()}>
          {translate("common.copyDetails")}
        </Button>
      </div>
    </div>
  );
}
