// A folder chooser: a path field, the folder tree from the home folder and the window's roots,
// and the recent folders. Choosing a folder in the tree or the recents fills the field; what the
// field holds is the choice. Dialogs that ask for a folder use it beside their fields.

import { useMemo } from "react";
import { translate } from "../../i18n/translate";
import { pathsEqual } from "../../model/paths";
import { useBrowserStore } from "../../stores/browserStore";
import { cn } from "../../ui/cn";
import { Icon } from "../../ui/Icon";
import { fieldLabel, TextField } from "../../ui/TextField";
import { FolderTree, type TreeRoot } from "../sidebar";

const RECENT_LIMIT = 8;
const TREE_HEIGHT = 216;

interface FolderChooserProps {
  value: string;
  onChange: (path: string) => void;
  /** The field's label; "Folder" when absent. */
  label?: string;
  error?: string;
  autoFocus?: boolean;
}

export function FolderChooser({ value, onChange, label, error, autoFocus }: FolderChooserProps) {
  const home = useBrowserStore((state) => state.home);
  const platform = useBrowserStore((state) => state.platform);
  const recents = useBrowserStore((state) => state.recents);
  const bootRoots = useBrowserStore((state) => state.roots);
  const roots = useMemo<TreeRoot[]>(
    () => [
      ...(home ? [{ path: home, label: translate("folderChooser.home") }] : []),
      ...bootRoots.filter((root) => !pathsEqual(root.path, home, platform)).map((root) => ({ path: root.path, label: root.label })),
    ],
    [home, bootRoots, platform],
  );
  const recentFolders = recents.filter((item) => item.kind === "folder" && item.exists !== false).slice(0, RECENT_LIMIT);
  const chosen = (path: string) => value.trim() !== "" && pathsEqual(value.trim(), path, platform);
  return (
    <div className="flex flex-col gap-3" data-testid="folder-chooser">
      <TextField
        autoFocus={autoFocus}
        label={label ?? translate("folderChooser.path")}
        placeholder={translate("folderChooser.pathPlaceholder")}
        value={value}
        error={error}
        spellCheck={false}
        onChange={(event) => onChange(event.target.value)}
      />
      <div className="grid grid-cols-[3fr_2fr] gap-3">
        <div className="flex min-w-0 flex-col gap-1">
          <span className={fieldLabel}>{translate("folderChooser.folders")}</span>
          <div className="h-[224px] rounded-md border border-border-subtle bg-surface p-0.5">
            <FolderTree
              label={translate("folderChooser.folders")}
              roots={roots}
              platform={platform}
              showHidden={false}
              selectedPath={value.trim() || null}
              onOpen={onChange}
              maxHeight={TREE_HEIGHT}
            />
          </div>
        </div>
        <div className="flex min-w-0 flex-col gap-1">
          <span className={fieldLabel}>{translate("folderChooser.recent")}</span>
          <ul aria-label={translate("folderChooser.recent")} className="h-[224px] overflow-auto rounded-md border border-border-subtle bg-surface py-0.5">
            {recentFolders.length === 0 && <li className="px-2 py-1.5 text-sm text-tertiary">{translate("folderChooser.noRecent")}</li>}
            {recentFolders.map((item) => (
              <li key={item.path}>
                <button
                  type="button"
                  title={item.path}
                  aria-current={chosen(item.path) || undefined}
                  className={cn(
                    "flex h-7 w-full items-center gap-1.5 px-2 text-left text-md text-primary hover:bg-hover",
                    chosen(item.path) && "bg-selected hover:bg-selected",
                  )}
                  onClick={() => onChange(item.path)}
                >
                  <Icon name="folder" size={14} />
                  <span className="truncate">{item.name}</span>
                </button>
              </li>
            ))}
          </ul>
        </div>
      </div>
    </div>
  );
}
