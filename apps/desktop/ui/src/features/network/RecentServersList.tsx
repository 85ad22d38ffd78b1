// The saved servers: one row each with its label, address and age, an optional Open, and a
// remove button; "Clear all" sits with the heading that the caller draws.

import { useState } from "react";
import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import type { RecentServer } from "../../ipc/generated/records";
import { formatRelativeTime } from "../../i18n/format";
import { translate } from "../../i18n/translate";
import { useProvidersStore } from "../../providers";
import { notices } from "../../services/notices";
import { Button } from "../../ui/Button";
import { IconButton } from "../../ui/IconButton";
import { Spinner } from "../../ui/Feedback";

const nameOf = (server: RecentServer) => server.label || server.uri;

export async function clearRecentServers(): Promise<void> {
  try {
    await api.clear_recent_servers();
    useProvidersStore.getState().setRecentServers([]);
  } catch (failure) {
    notices.getState().pushError(normalizeError(failure));
  }
}

interface RecentServersListProps {
  emptyText: string;
  onOpen?: (uri: string) => void;
  opening?: string | null;
}

export function RecentServersList({ emptyText, onOpen, opening }: RecentServersListProps) {
  const servers = useProvidersStore((state) => state.recentServers);
  const [removing, setRemoving] = useState<string | null>(null);
  const remove = async (uri: string) => {
    setRemoving(uri);
    try {
      useProvidersStore.getState().setRecentServers(await api.remove_recent_server({ uri }));
    } catch (failure) {
      notices.getState().pushError(normalizeError(failure));
    } finally {
      setRemoving(null);
    }
  };
  if (!servers.length) return <p className="text-md text-tertiary">{emptyText}</p>;
  return (
    <ul className="flex flex-col divide-y divide-border-subtle rounded-lg border border-border-subtle bg-elevated" data-testid="recent-servers">
      {servers.map((server) => (
        <li key={server.uri} className="flex items-center gap-3 px-3 py-2">
          <div className="flex min-w-0 flex-1 flex-col">
            <span className="truncate font-medium text-primary">{nameOf(server)}</span>
            <span className="truncate text-sm text-tertiary">{server.uri}</span>
          </div>
          <span className="hidden shrink-0 text-sm text-tertiary sm:inline">{formatRelativeTime(server.lastUsedMs)}</span>
          {onOpen && (
            <Button size="sm" disabled={opening === server.uri} onClick={() => onOpen(server.uri)}>
              {opening === server.uri && <Spinner />}
              {translate("browser.menu.open")}
            </Button>
          )}
          <IconButton
            size="sm"
            icon="close"
            label={translate("network.removeRecent", { name: nameOf(server) })}
            disabled={removing === server.uri}
            onClick={() => void remove(server.uri)}
          />
        </li>
      ))}
    </ul>
  );
}
