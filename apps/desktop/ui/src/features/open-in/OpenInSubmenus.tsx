// The pair of submenus "Open in Terminal" and "Open in Editor / IDE", in a context menu or a
// dropdown: the detected programs from the platform store, read again whenever either opens,
// and the way to their settings. A launch that fails says so in an error notice; success shows
// nothing.

import { translate } from "../../i18n/translate";
import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import { notices } from "../../services/notices";
import { usePlatformStore } from "../../stores/platformStore";
import { useUiStore } from "../../stores/uiStore";
import { ContextMenu, DropdownMenu } from "../../ui/Menu";
import type { IconName } from "../../ui/Icon";

const reportFailure = (error: unknown) => void notices.getState().pushError(normalizeError(error));

function refreshLists(open: boolean): void {
  if (!open) return;
  const platform = usePlatformStore.getState();
  void platform.refreshTerminals();
  void platform.refreshEditors();
}

interface Program {
  id: string;
  name: string;
  preferred?: boolean;
}

type MenuKind = "context" | "dropdown";

interface ProgramSubmenuProps {
  menu: MenuKind;
  disabled: boolean;
  /** The tooltip of the disabled trigger. */
  reason?: string;
  icon: IconName;
  label: string;
  heading: string;
  testId: string;
  /** The detected programs that are available; `empty` stands in their place when there are none. */
  programs: readonly Program[];
  empty: string;
  open: (id: string) => Promise<unknown>;
}

function ProgramSubmenu({ menu, disabled, reason, icon, label, heading, testId, programs, empty, open }: ProgramSubmenuProps) {
  const Menu = menu === "context" ? ContextMenu : DropdownMenu;
  if (disabled) {
    // A disabled trigger takes no pointer events; its wrapper carries the reason.
    return (
      <div title={reason}>
        <Menu.Sub>
          <Menu.SubTrigger icon={icon} label={label} disabled />
        </Menu.Sub>
      </div>
    );
  }
  return (
    <Menu.Sub onOpenChange={refreshLists}>
      <Menu.SubTrigger icon={icon} label={label} />
      <Menu.SubContent data-testid={testId} className="max-w-[320px]">
        <Menu.Label>{heading}</Menu.Label>
        {programs.length ? (
          programs.map((program) => (
            <Menu.Item
              key={program.id}
              label={
                <>
                  {program.name}
                  {program.preferred && <span className="ml-2 text-xs text-tertiary">{translate("openIn.preferred")}</span>}
                </>
              }
              onSelect={() => void open(program.id).catch(reportFailure)}
            />
          ))
        ) : (
          <Menu.Item label={empty} disabled />
        )}
        <Menu.Separator />
        <Menu.Item label={translate("openIn.settings")} onSelect={() => useUiStore.getState().openSettings("integrations")} />
      </Menu.SubContent>
    </Menu.Sub>
  );
}

interface PlaceProps {
  menu: MenuKind;
  disabled: boolean;
}

function TerminalSubmenu({ path, ...place }: PlaceProps & { path: string | null }) {
  const terminals = usePlatformStore((state) => state.terminals).filter((terminal) => terminal.available);
  return (
    <ProgramSubmenu
      menu={place.menu}
      disabled={place.disabled || path === null}
      reason={translate("openIn.localOnly")}
      icon="terminal"
      label={translate("openIn.terminal")}
      heading={translate("openIn.chooseTerminal")}
      testId="terminal-submenu"
      programs={terminals}
      empty={translate("openIn.noTerminal")}
      open={(overrideId) => api.open_in_terminal({ path: path ?? "", overrideId })}
    />
  );
}

function EditorSubmenu({ paths, ...place }: PlaceProps & { paths: readonly string[] }) {
  const editors = usePlatformStore((state) => state.editors).filter((editor) => editor.available);
  return (
    <ProgramSubmenu
      menu={place.menu}
      disabled={place.disabled || paths.length === 0}
      icon="code"
      label={translate("openIn.editor")}
      heading={translate("openIn.chooseEditor")}
      testId="editor-submenu"
      programs={editors}
      empty={translate("openIn.noEditor")}
      open={(editorId) => api.open_in_editor({ paths: [...paths], editorId })}
    />
  );
}

interface OpenInSubmenusProps {
  /** Where the terminal opens (a file's folder, as the back end decides); null disables it. */
  terminalPath: string | null;
  /** What the editor opens; none disables it. */
  editorPaths: readonly string[];
  /** The menu kind they sit in; a context menu by default. */
  menu?: MenuKind;
  /** Disables both outside the places they serve, with the terminal's reason as the tooltip. */
  disabled?: boolean;
}

export function OpenInSubmenus({ terminalPath, editorPaths, menu = "context", disabled = false }: OpenInSubmenusProps) {
  return (
    <>
      <TerminalSubmenu menu={menu} disabled={disabled} path={terminalPath} />
      <EditorSubmenu menu={menu} disabled={disabled} paths={editorPaths} />
    </>
  );
}
