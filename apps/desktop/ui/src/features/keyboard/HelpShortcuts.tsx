// The Help dialog's keyboard shortcuts: the active preset, the system's reserved shortcuts with
// the program's own global one as the back end reports it, a few key chips, and the searchable
// sections with both presets' keys side by side.

import { useMemo, useState } from "react";
import { translate } from "../../i18n/translate";
import { useSettingsStore } from "../../stores/settingsStore";
import { useUiStore } from "../../stores/uiStore";
import { Button } from "../../ui/Button";
import { Callout } from "../../ui/Callout";
import { TextField } from "../../ui/TextField";
import { shortcutSections } from "./helpShortcuts";
import { presetOf } from "./presetAction";

const KEY_CHIPS: readonly (readonly [string, string])[] = [
  ["F1", "help.chips.help"],
  ["Ctrl+,", "help.chips.settings"],
  ["Alt+P", "help.chips.preview"],
  ["Alt+Shift+P", "help.chips.details"],
  ["Alt+Shift+Space", "help.chips.quickLook"],
  ["F11", "help.chips.fullScreen"],
];

export function ShortcutsTab() {
  const [query, setQuery] = useState("");
  const preset = useSettingsStore((state) => presetOf(state.settings?.general?.keyboardPreset));
  const hasOverrides = useSettingsStore((state) => (state.settings?.extras?.keybindings.length ?? 0) > 0);
  const globalShortcut = useSettingsStore((state) => state.appInfo?.globalShortcut ?? "");
  const sections = useMemo(() => shortcutSections(query, globalShortcut), [query, globalShortcut]);
  const customize = () => {
    const ui = useUiStore.getState();
    ui.closeHelp();
    ui.openSettings("keybindings");
  };
  return (
    <div className="flex flex-col gap-3" data-testid="help-shortcuts">
      <div className="flex items-center gap-2">
        <span className="rounded-full border border-border-subtle bg-subtle px-2.5 py-0.5 text-sm text-secondary">
          {translate("help.activePreset", { preset: translate(preset === "macos-style" ? "settings.general.presetMac" : "settings.general.presetWindows") })}
        </span>
        <span className="flex-1" />
        <Button size="sm" onClick={customize}>
          {translate("help.customize")}
        </Button>
      </div>
      <Callout title={translate("help.systemShortcutsTitle")}>{translate("help.systemShortcutsBody", { shortcut: globalShortcut })}</Callout>
      {hasOverrides && <p className="text-sm text-secondary">{translate("help.overridesNote")}</p>}
      <ul className="flex flex-wrap gap-2">
        {KEY_CHIPS.map(([keys, label]) => (
          <li key={keys} className="flex items-center gap-1.5 rounded-md border border-border-subtle px-2 py-1 text-sm text-secondary">
            <kbd className="keycap">{keys}</kbd>
            {translate(label)}
          </li>
        ))}
      </ul>
      <TextField
        aria-label={translate("help.searchShortcuts")}
        placeholder={translate("help.searchShortcuts")}
        value={query}
        onChange={(event) => setQuery(event.target.value)}
      />
      {sections.length === 0 && <p className="py-4 text-center text-md text-tertiary">{translate("help.noShortcuts")}</p>}
      {sections.map((section) => (
        <section key={section.id} aria-label={section.title}>
          <h3 className="pt-1 pb-1.5 text-sm font-semibold text-primary">{section.title}</h3>
          <table className="w-full border-collapse text-md">
            <thead>
              <tr className="text-left text-xs tracking-wide text-tertiary uppercase">
                <th className="w-1/2 py-1 font-semibold">{translate("help.columns.action")}</th>
                <th className="py-1 font-semibold">{translate("help.columns.windows")}</th>
                <th className="py-1 font-semibold">{translate("help.columns.mac")}</th>
              </tr>
            </thead>
            <tbody>
              {section.rows.map((row) => (
                <tr key={row.label} className="border-t border-border-subtle">
                  <td className="py-1.5 pr-3 text-primary">{row.label}</td>
                  <td className="py-1.5 pr-3 font-mono text-sm text-secondary">{row.windows}</td>
                  <td className="py-1.5 font-mono text-sm text-secondary">{row.mac}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </section>
      ))}
    </div>
  );
}
