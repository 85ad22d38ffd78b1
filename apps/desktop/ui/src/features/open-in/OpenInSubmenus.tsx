// The pair of context submenus "Open in Terminal" and "Open in Editor / IDE": the detected
// programs from the platform store, read again whenever either opens, and the way to their
// settings. A launch that fails says so in an error notice; success shows nothing.

import type { ReactNode } from "react";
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

function ProgramSubmenu({ icon, label, heading, testId, children }: { icon: IconName; label: string; heading: string; testId: string; children: ReactNode }) {
  return (
    <ContextMenu.Sub onOpenChange={refreshLists}>
      <ContextMenu.SubTrigger icon={icon} label={label} />
      <ContextMenu.SubContent data-testid={testId} className="max-w-[320px]">
        <ContextMenu.Label>{heading}</ContextMenu.Label>
        {children}
        <ContextMenu.Separator />
        <ContextMenu.Item label={translate("openIn.settings")} onSelect={() => useUiStore.getState().openSettings("integrations")} />
      </ContextMenu.SubContent>
    </ContextMenu.Sub>
  );
}

function TerminalSubmenu({ path }: { path: string }) {
  const terminals = usePlatformStore((state) => state.terminals).filter((terminal) => terminal.available);
  return (
    <ProgramSubmenu icon="terminal" label={translate("openIn.terminal")} heading={translate("openIn.chooseTerminal")} testId="terminal-submenu">
      {terminals.length ? (
        terminals.map((terminal) => (
          <ContextMenu.Item
            key={terminal.id}
            label={
              <>
                {terminal.name}
                {terminal.preferred && <span className="ml-2 text-xs text-tertiary">{translate("openIn.preferred")}</span>}
              </>
            }
            onSelect={() => void api.open_in_terminal({ path, overrideId: terminal.id }).catch(reportFailure)}
          />
        ))
      ) : (
        <ContextMenu.Item label={translate("openIn.noTerminal")} disabled />
      )}
    </ProgramSubmenu>
  );
}

function EditorSubmenu({ paths }: { paths: readonly string[] }) {
  const editors = usePlatformStore((state) => state.editors).filter((editor) => editor.available);
  return (
    <ProgramSubmenu icon="code" label={translate("openIn.editor")} heading={translate("openIn.chooseEditor")} testId="editor-submenu">
      {editors.length ? (
        editors.map((editor) => (
          <ContextMenu.Item
            key={editor.id}
            label={editor.name}
            onSelect={() => void api.open_in_editor({ paths: [...paths], editorId: editor.id }).catch(reportFailure)}
          />
        ))
      ) : (
        <ContextMenu.Item label={translate("openIn.noEditor")} disabled />
      )}
    </ProgramSubmenu>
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
