// The new-shortcut dialog's folder browser: the folder shown, "Up", "Choose this folder" and the
// folder's items, where a folder browses into it and a file becomes the target.

import { useEffect, useState } from "react";
import { translate } from "../../i18n/translate";
import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import type { LinkTargetEntry } from "../../ipc/generated/records";
import { parentPath } from "../../model/paths";
import { useBrowserStore } from "../../stores/browserStore";
import { Button } from "../../ui/Button";
import { cn } from "../../ui/cn";
import { Icon } from "../../ui/Icon";
import { Tooltip } from "../../ui/Tooltip";

interface BrowsePanelProps {
  start: string;
  target: string;
  onTarget: (path: string) => void;
  onError: (message: string | null) => void;
}

export function BrowsePanel({ start, target, onTarget, onError }: BrowsePanelProps) {
  const platform = useBrowserStore((state) => state.platform);
  const [folder, setFolder] = useState(start);
  // The folder the items were listed for: while it is not the one shown, the listing is loading.
  const [listed, setListed] = useState<{ folder: string; items: LinkTargetEntry[] } | null>(null);
  const loading = listed?.folder !== folder;
  const items = listed?.items ?? [];

  useEffect(() => {
    let current = true;
    onError(null);
    api
      .list_link_targets({ directory: folder })
      .then((entries) => current && setListed({ folder, items: entries }))
      .catch((error: unknown) => {
        if (!current) return;
        setListed({ folder, items: [] });
        onError(normalizeError(error).message);
      });
    return () => {
      current = false;
    };
  }, [folder, onError]);

  const parent = parentPath(folder, platform);
  return (
    <div className="flex flex-col gap-2 rounded-md border border-border-subtle bg-subtle p-2">
      <div className="flex items-center gap-2">
        <Tooltip text={folder}>
          <span className="min-w-0 flex-1 truncate font-mono text-sm text-secondary select-text">{folder}</span>
        </Tooltip>
        <Button size="sm" variant="ghost" disabled={!parent || loading} onClick={() => setFolder(parent)}>
          <Icon name="arrowUp" size={14} />
          {translate("links.browseUp")}
        </Button>
        <Button size="sm" onClick={() => onTarget(folder)}>
          {translate("links.chooseThisFolder")}
        </Button>
      </div>
      <div className="max-h-[180px] overflow-auto rounded-sm bg-surface" data-testid="link-browse-list">
        {loading ? (
          <p className="px-2 py-1.5 text-sm text-tertiary">{translate("links.browseLoading")}</p>
        ) : items.length === 0 ? (
          <p className="px-2 py-1.5 text-sm text-tertiary">{translate("links.browseEmpty")}</p>
        ) : (
          <ul className="flex flex-col py-0.5">
            {items.map((item) => {
              const isFolder = item.kind === "folder";
              const chosen = item.path === target;
              return (
                <li key={item.path}>
                  <button
                    type="button"
                    aria-current={chosen || undefined}
                    onClick={() => (isFolder ? setFolder(item.path) : onTarget(item.path))}
                    className={cn(
                      "flex h-7 w-full items-center gap-2 px-2 text-left text-md text-primary hover:bg-hover",
                      chosen && "bg-selected hover:bg-selected",
                    )}
                  >
                    <Icon name={isFolder ? "folder" : "file"} size={14} className={isFolder ? "text-accent" : "text-tertiary"} />
                    <span className="min-w-0 truncate">{item.name}</span>
                  </button>
                </li>
              );
            })}
          </ul>
        )}
      </div>
    </div>
  );
}
