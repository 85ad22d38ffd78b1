// One row per keyboard action: its default under the chosen preset, the user's own combination
// (typed, or recorded from the next key press) and a way back to the default.

import { useEffect, useState } from "react";
import { translate } from "../../../i18n/translate";
import { registerFlag } from "../../../actions/registry";
import { Button } from "../../../ui/Button";
import { TextField } from "../../../ui/TextField";
import { Row, SettingGroup, change, useShownSettings } from "../controls";
import { KEYBOARD_ACTIONS, NO_COMBO, comboFromEvent, defaultCombo, isValidCombo, withOverride, type KeyboardAction } from "../../../model/keybindings";

function writeOverride(action: KeyboardAction, combo: string | null): void {
  change((draft) => void (draft.extras.keybindings = withOverride(draft.extras.keybindings, action, combo)));
}

/** While `active`, the next usable key press anywhere in the window; Escape gives up. */
function useKeyCapture(active: boolean, onCombo: (combo: string) => void, onEnd: () => void): void {
  useEffect(() => {
    if (!active) return;
    // The window's own keys stand aside, so Ctrl+K or F6 can be recorded too.
    const standAside = registerFlag("recordingKeys", () => true);
    const onKeyDown = (event: KeyboardEvent) => {
      event.preventDefault();
      event.stopPropagation();
      if (event.key === "Escape") {
        onEnd();
        return;
      }
      const combo = comboFromEvent(event);
      if (!isValidCombo(combo)) return;
      onCombo(combo);
      onEnd();
    };
    window.addEventListener("keydown", onKeyDown, true);
    return () => {
      standAside();
      window.removeEventListener("keydown", onKeyDown, true);
    };
  }, [active, onCombo, onEnd]);
}

function KeybindingRow({ action, preset, override }: { action: KeyboardAction; preset: string; override: string | undefined }) {
  const label = translate(`phase14.keybindings.actions.${action}`);
  const fallback = defaultCombo(action, preset);
  const shown = override ?? (fallback === NO_COMBO ? "" : fallback);
  const [text, setText] = useState(shown);
  const [invalid, setInvalid] = useState(false);
  const [recording, setRecording] = useState(false);
  const [shownBefore, setShownBefore] = useState(shown);
  if (shownBefore !== shown) {
    setShownBefore(shown);
    setText(shown);
    setInvalid(false);
  }
  useKeyCapture(
    recording,
    (combo) => writeOverride(action, combo),
    () => setRecording(false),
  );
  return (
    <Row className="flex items-start gap-3">
      <div className="min-w-0 flex-1 pt-1">
        <div className="text-md font-medium text-primary">{label}</div>
        <div className="text-sm text-tertiary">{translate("phase14.keybindings.defaultCombo", { combo: fallback })}</div>
      </div>
      <div className="w-44">
        <TextField
          size="sm"
          aria-label={translate("phase14.keybindings.shortcutFor", { action: label })}
          value={text}
          error={invalid ? translate("phase14.keybindings.invalid") : undefined}
          onChange={(event) => {
            const typed = event.target.value;
            setText(typed);
            if (typed === "") {
              setInvalid(false);
              writeOverride(action, null);
            } else if (isValidCombo(typed)) {
              setInvalid(false);
              writeOverride(action, typed);
            } else {
              setInvalid(true);
            }
          }}
        />
      </div>
      <Button size="sm" variant={recording ? "primary" : "secondary"} onClick={() => setRecording((on) => !on)}>
        {translate(recording ? "phase14.keybindings.recording" : "phase14.keybindings.record")}
      </Button>
      <Button size="sm" variant="ghost" disabled={override === undefined} onClick={() => writeOverride(action, null)}>
        {translate("common.reset")}
      </Button>
    </Row>
  );
}

export function KeybindingsPage() {
  const { general, extras } = useShownSettings();
  const overrides = new Map(extras.keybindings.map((entry) => [entry.action, entry.combo]));
  return (
    <div className="flex flex-col gap-4">
      <p className="text-sm text-secondary">{translate("phase14.keybindings.hint")}</p>
      <SettingGroup>
        {KEYBOARD_ACTIONS.map(([action]) => (
          <KeybindingRow key={action} action={action} preset={general.keyboardPreset} override={overrides.get(action)} />
        ))}
      </SettingGroup>
    </div>
  );
}
