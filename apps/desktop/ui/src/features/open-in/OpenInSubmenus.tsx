// The pair of context submenus "Open in Terminal" and "Open in Editor / IDE": the detected
// programs from the platform store, read again whenever either opens, and the way to their
// settings. A launch that fails says so in an error notice; success shows nothing.

import { translate } from "../../i18n/translate";
import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import { notices } from "../../services/notices";
import { usePlatformStore } from "../../stores/platformStore";
import { useUiStore } from "../../stores/uiStore";
import { ContextMenu } from "../../ui/Menu";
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

interface ProgramSubmenuProps {
  icon: IconName;
  label: string;
  heading: string;
  testId: string;
  /** The detected programs that are available; `empty` stands in their place when there are none. */
  programs: readonly Program[];
  empty: string;
  open: (id: string) => Promise<unknown>;
}

function ProgramSubmenu({ icon, label, heading, testId, programs, empty, open }: ProgramSubmenuProps) {
  return (
    <ContextMenu.Sub onOpenChange={refreshLists}>
      <ContextMenu.SubTrigger icon={icon} label={label} />
      <ContextMenu.SubContent data-testid={testId} className="max-w-[320px]">
        <ContextMenu.Label>{heading}</ContextMenu.Label>
        {programs.length ? (
          programs.map((program) => (
            <ContextMenu.Item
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
          <ContextMenu.Item label={empty} disabled />
        )}
        <ContextMenu.Separator />
        <ContextMenu.Item label={translate("openIn.settings")} onSelect={() => useUiStore.getState().openSettings("integrations")} />
      </ContextMenu.SubContent>
    </ContextMenu.Sub>
  );
}

function TerminalSubmenu({ path }: { path: string }) {
  const terminals = usePlatformStore((state) => state.terminals).filter((terminal) => terminal.available);
  return (
    <ProgramSubmenu
      icon="terminal"
      label={translate("openIn.terminal")}
      heading={translate("openIn.chooseTerminal")}
      testId="terminal-submenu"
      programs={terminals}
      empty={translate("openIn.noTerminal")}
      open={(overrideId) => api.open_in_terminal({ path, overrideId })}
    />
  );
}

function EditorSubmenu({ paths }: { paths: readonly string[] }) {
  const editors = usePlatformStore((state) => state.editors).filter((editor) => editor.available);
  return (
    <ProgramSubmenu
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

/** The terminal opens in `terminalPath` (a file's folder, as the back end decides); the editor gets `editorPaths`. */
export function OpenInSubmenus({ terminalPath, editorPaths }: { terminalPath: string; editorPaths: readonly string[] }) {
  return (
    <>
      <TerminalSubmenu path={terminalPath} />
      <EditorSubmenu paths={editorPaths} />
    </>
  );
}
