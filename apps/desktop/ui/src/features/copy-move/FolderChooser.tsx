// A folder chooser: a path field, the folder tree from the home folder and the file system's
// root, and the recent folders. Choosing a folder in the tree or the recents fills the field;
// what the field holds is the choice. Dialogs that ask for a folder use it beside their fields.

import { useState } from "react";
import { translate } from "../../i18n/translate";
import { api } from "../../ipc/api";
import type { ChildFolder } from "../../ipc/generated/records";
import { isWindowsPlatform, pathsEqual } from "../../model/paths";
import { useBrowserStore } from "../../stores/browserStore";
import { cn } from "../../ui/cn";
import { Icon } from "../../ui/Icon";
import { fieldLabel, TextField } from "../../ui/TextField";

const RECENT_LIMIT = 8;

interface FolderChooserProps {
  value: string;
  onChange: (path: string) => void;
  /** The field's label; "Folder" when absent. */
  label?: string;
  error?: string;
  autoFocus?: boolean;
}

interface NodeProps {
  folder: ChildFolder;
  depth: number;
  value: string;
  onChange: (path: string) => void;
}

function FolderNode({ folder, depth, value, onChange }: NodeProps) {
  const platform = useBrowserStore((state) => state.platform);
  const [children, setChildren] = useState<ChildFolder[] | null>(null);
  const [open, setOpen] = useState(false);
  const toggle = () => {
    if (!open && children === null)
      void api
        .list_child_folders({ path: folder.path, showHidden: false })
        .catch(() => [])
        .then(setChildren);
    setOpen(!open);
  };
  const chosen = value !== "" && pathsEqual(value, folder.path, platform);
  return (
    <li role="treeitem" aria-expanded={open} aria-selected={chosen} aria-label={folder.name}>
      <div className={cn("flex h-7 items-center gap-1 pr-2 hover:bg-hover", chosen && "bg-selected hover:bg-selected")} style={{ paddingLeft: 4 + depth * 14 }}>
        <button
          type="button"
          tabIndex={-1}
          aria-label={translate(open ? "folderChooser.collapse" : "folderChooser.expand", { name: folder.name })}
          className="flex size-5 shrink-0 items-center justify-center rounded-xs text-tertiary hover:text-primary"
          onClick={toggle}
        >
          <Icon name={open ? "chevronDown" : "chevronRight"} size={12} />
        </button>
        <button
          type="button"
          title={folder.path}
          className="flex min-w-0 flex-1 items-center gap-1.5 text-left text-md text-primary"
          onClick={() => onChange(folder.path)}
          onDoubleClick={toggle}
        >
          <Icon name="folder" size={14} />
          <span className="truncate">{folder.name}</span>
        </button>
      </div>
      {open && (
        <ul role="group">
          {children === null ? (
            <li className="h-7 text-sm text-tertiary" style={{ paddingLeft: 28 + depth * 14 }}>
              {translate("folderChooser.loading")}
            </li>
          ) : (
            children.map((child) => <FolderNode key={child.path} folder={child} depth={depth + 1} value={value} onChange={onChange} />)
          )}
        </ul>
      )}
    </li>
  );
}

export function FolderChooser({ value, onChange, label, error, autoFocus }: FolderChooserProps) {
  const home = useBrowserStore((state) => state.home);
  const platform = useBrowserStore((state) => state.platform);
  const recents = useBrowserStore((state) => state.recents);
  const roots: ChildFolder[] = [
    ...(home ? [{ name: translate("folderChooser.home"), path: home }] : []),
    ...(isWindowsPlatform(platform) ? [] : [{ name: translate("folderChooser.root"), path: "/" }]),
  ];
  const recentFolders = recents.filter((item) => item.kind === "folder" && item.exists !== false).slice(0, RECENT_LIMIT);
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
          <ul
            role="tree"
            aria-label={translate("folderChooser.folders")}
            className="h-[220px] overflow-auto rounded-md border border-border-subtle bg-surface py-0.5"
          >
            {roots.map((root) => (
              <FolderNode key={root.path} folder={root} depth={0} value={value} onChange={onChange} />
            ))}
          </ul>
        </div>
        <div className="flex min-w-0 flex-col gap-1">
          <span className={fieldLabel}>{translate("folderChooser.recent")}</span>
          <ul aria-label={translate("folderChooser.recent")} className="h-[220px] overflow-auto rounded-md border border-border-subtle bg-surface py-0.5">
            {recentFolders.length === 0 && <li className="px-2 py-1.5 text-sm text-tertiary">{translate("folderChooser.noRecent")}</li>}
            {recentFolders.map((item) => (
              <li key={item.path}>
                <button
                  type="button"
                  title={item.path}
                  aria-current={pathsEqual(value, item.path, platform) || undefined}
                  className={cn(
                    "flex h-7 w-full items-center gap-1.5 px-2 text-left text-md text-primary hover:bg-hover",
                    pathsEqual(value, item.path, platform) && "bg-selected hover:bg-selected",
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
