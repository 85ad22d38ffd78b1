// The Providers page's external index section: try a query against a connector and open the
// folder of a hit.

import { useState } from "react";
import { formatBytes, translateCount } from "../../i18n/format";
import { translate } from "../../i18n/translate";
import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import type { ExternalIndexConnector, ExternalIndexResult } from "../../ipc/generated/records";
import { localLocation } from "../../model/locations";
import { useBrowserStore } from "../../stores/browserStore";
import { Button } from "../../ui/Button";
import { Select } from "../../ui/Select";

const t = (key: string, values?: Record<string, unknown>) => translate(`connectors.${key}`, values);
const SEARCH_LIMIT = 50;

/** The folder of a hit: everything before its last separator. */
const hitFolder = (path: string) => path.slice(0, Math.max(path.lastIndexOf("\\"), path.lastIndexOf("/"), 0));

function openFolder(path: string): void {
  const folder = hitFolder(path);
  if (!folder) return;
  const store = useBrowserStore.getState();
  if (store.activeTabId) void store.navigate(store.activeTabId, localLocation(folder), { recordRecent: true });
  else store.createTab(localLocation(folder));
}

interface ConnectorSectionProps {
  /** The page's connector list, loaded with its other lists. */
  connectors: readonly ExternalIndexConnector[];
  /** Whether the page is loading its lists. */
  loading: boolean;
  /** Shows a message in the page's error banner, or clears it. */
  onError: (message: string | null) => void;
}

export function ConnectorSection({ connectors, loading, onError }: ConnectorSectionProps) {
  const [chosen, setChosen] = useState("");
  const [listed, setListed] = useState(connectors);
  const [query, setQuery] = useState("");
  const [searching, setSearching] = useState(false);
  const [result, setResult] = useState<ExternalIndexResult | null>(null);
  const busy = loading || searching;

  // A new list (the page opened or refreshed) selects its first available connector again.
  if (listed !== connectors) {
    setListed(connectors);
    setChosen("");
  }
  const connector = chosen || (connectors.find((item) => item.available)?.id ?? "");

  const search = async () => {
    if (!query.trim()) return onError(t("blank"));
    setSearching(true);
    onError(null);
    try {
      setResult(await api.search_external_index({ connector, query: query.trim(), limit: SEARCH_LIMIT }));
    } catch (failure) {
      setResult(null);
      onError(normalizeError(failure).message);
    } finally {
      setSearching(false);
    }
  };

  return (
    <section className="flex flex-col gap-3" data-testid="external-index-section" aria-labelledby="external-index-heading">
      <div>
        <h3 id="external-index-heading" className="text-sm font-semibold tracking-wide text-secondary">
          {t("heading")}
        </h3>
        <p className="text-sm text-tertiary">{t("hint")}</p>
      </div>
      <div className="grid grid-cols-[200px_1fr_auto] items-end gap-2">
        <Select
          label={t("connector")}
          value={connector || undefined}
          onValueChange={setChosen}
          options={connectors.map((item) => ({
            value: item.id,
            label: item.available ? item.name : t("unavailable", { name: item.name }),
            disabled: !item.available,
          }))}
        />
        <label className="flex flex-col gap-1 text-sm font-medium text-secondary">
          {t("query")}
          <input
            value={query}
            className="h-(--control-height) rounded-md border border-border-subtle bg-surface px-2 text-md font-normal text-primary outline-none focus:border-accent"
            onChange={(event) => setQuery(event.target.value)}
            onKeyDown={(event) => event.key === "Enter" && !busy && void search()}
          />
        </label>
        <Button variant="primary" disabled={busy} onClick={() => void search()}>
          {t("search")}
        </Button>
      </div>
      <ul className="flex flex-col gap-0.5 text-sm">
        {connectors.map((item) => (
          <li key={item.id} className="text-secondary">
            {`${item.name} · ${item.available ? t("available") : item.detail}`}
          </li>
        ))}
      </ul>
      {result && (
        <div className="flex flex-col gap-1">
          <p className="text-sm text-tertiary">{translateCount("connectors.summary", result.items.length, { ms: result.tookMs })}</p>
          {result.items.map((item) => (
            <button
              key={item.path}
              type="button"
              title={item.path}
              className="flex items-center justify-between gap-3 rounded-md px-2 py-1 text-left text-md text-primary hover:bg-hover"
              onClick={() => openFolder(item.path)}
            >
              <span className="min-w-0 truncate">{item.name}</span>
              <span className="shrink-0 text-sm text-tertiary tabular-nums">{item.size === undefined ? "" : formatBytes(item.size)}</span>
            </button>
          ))}
        </div>
      )}
    </section>
  );
}
