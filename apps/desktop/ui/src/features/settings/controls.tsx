// The building blocks of the settings pages. Every control hands its change to the settings
// holder at once; what it shows is always read back from the holder's record.

import { useId, useState, type HTMLAttributes, type ReactNode } from "react";
import type { Settings } from "../../ipc/generated/records";
import { useSettingsStore } from "../../stores/settingsStore";
import { cn } from "../../ui/cn";
import { IconButton } from "../../ui/IconButton";
import { Select, type SelectOption } from "../../ui/Select";
import { Switch } from "../../ui/Switch";
import type { SettingsSectionName } from "./pages";

/** The record the pages show; the dialog is drawn only once one is loaded. */
export function useShownSettings(): Settings {
  const settings = useSettingsStore((state) => state.settings);
  if (!settings) throw new Error("The settings pages need a loaded settings record.");
  return settings;
}

export function change(edit: (draft: Settings) => void): void {
  void useSettingsStore.getState().mutate(edit);
}

export function SettingGroup({ title, description, children }: { title?: string; description?: string; children: ReactNode }) {
  return (
    <section className="flex flex-col gap-2">
      {title && <h3 className="text-sm font-semibold tracking-wide text-secondary">{title}</h3>}
      {description && <p className="text-sm text-tertiary">{description}</p>}
      <div className="flex flex-col divide-y divide-border-subtle rounded-lg border border-border-subtle bg-surface">{children}</div>
    </section>
  );
}

export function Row({ children, className, ...rest }: HTMLAttributes<HTMLDivElement>) {
  return (
    <div className={cn("px-3.5 py-3", className)} {...rest}>
      {children}
    </div>
  );
}

type BooleanKeys<T> = { [K in keyof T]: T[K] extends boolean ? K : never }[keyof T] & string;

/** A switch bound to one boolean key of a section. */
export function KeySwitch<S extends SettingsSectionName>({
  section,
  field,
  label,
  description,
  disabled,
}: {
  section: S;
  field: BooleanKeys<Settings[S]>;
  label: string;
  description?: string;
  disabled?: boolean;
}) {
  const settings = useShownSettings();
  const checked = settings[section][field] === true;
  return (
    <SwitchSetting
      label={label}
      description={description}
      checked={checked}
      disabled={disabled}
      onChange={(value) => change((draft) => void ((draft[section] as unknown as Record<string, boolean>)[field] = value))}
    />
  );
}

interface SwitchSettingProps {
  label: string;
  description?: string;
  checked: boolean;
  onChange: (checked: boolean) => void;
  disabled?: boolean;
}

export function SwitchSetting({ label, description, checked, onChange, disabled }: SwitchSettingProps) {
  return (
    <Row>
      <Switch label={label} description={description} checked={checked} onCheckedChange={onChange} disabled={disabled} />
    </Row>
  );
}

/** A label on the left and its control on the right. */
export function LabelledRow({ label, htmlFor, description, children }: { label: string; htmlFor?: string; description?: string; children: ReactNode }) {
  return (
    <Row className="flex items-center justify-between gap-4">
      <div className="min-w-0 flex-1">
        <label htmlFor={htmlFor} className="block text-md font-medium text-primary">
          {label}
        </label>
        {description && <span className="block text-sm text-tertiary">{description}</span>}
      </div>
      <div className="w-56 shrink-0">{children}</div>
    </Row>
  );
}

export function ChoiceSetting({
  label,
  value,
  options,
  onChange,
}: {
  label: string;
  value: string;
  options: SelectOption[];
  onChange: (value: string) => void;
}) {
  const id = useId();
  return (
    <LabelledRow label={label} htmlFor={id}>
      <Select id={id} options={options} value={value} onValueChange={onChange} />
    </LabelledRow>
  );
}

export function RadioSetting({
  label,
  value,
  options,
  onChange,
}: {
  label: string;
  value: string;
  options: SelectOption[];
  onChange: (value: string) => void;
}) {
  const name = useId();
  // A plain group rather than a fieldset: WebKit does not lay a legend out beside its fields.
  return (
    <Row className="flex items-center justify-between gap-4">
      <span id={`${name}-label`} className="text-md font-medium text-primary">
        {label}
      </span>
      <div role="radiogroup" aria-labelledby={`${name}-label`} className="flex gap-1 rounded-md bg-app p-1">
        {options.map((option) => (
          <label
            key={option.value}
            className={cn(
              "flex h-(--control-height-sm) cursor-pointer items-center rounded-sm px-3 text-sm font-medium text-secondary transition-colors duration-150",
              "has-checked:bg-elevated has-checked:text-primary has-checked:shadow-(--shadow-sm) has-checked:ring-1 has-checked:ring-border-strong has-focus-visible:outline-2 has-focus-visible:outline-accent hover:text-primary",
            )}
          >
            <input type="radio" name={name} value={option.value} checked={value === option.value} onChange={() => onChange(option.value)} className="sr-only" />
            {option.label}
          </label>
        ))}
      </div>
    </Row>
  );
}

/** A whole number read from the field's text, or null when the text is not a finite number. */
function wholeNumber(text: string): number | null {
  if (text.trim() === "") return null;
  const value = Number(text);
  return Number.isFinite(value) ? Math.round(value) : null;
}

interface NumberSettingProps {
  label: string;
  value: number;
  min: number;
  max: number;
  step?: number;
  onChange: (value: number) => void;
  disabled?: boolean;
}

/**
 * Sends every entry that reads as a number, in range or not (the back end's validation decides);
 * an empty or unreadable entry is kept in the field only, and the field shows the stored value
 * again whenever that changes or the field is left.
 */
export function NumberSetting({ label, value, min, max, step = 1, onChange, disabled }: NumberSettingProps) {
  const id = useId();
  const [text, setText] = useState(String(value));
  const [shownValue, setShownValue] = useState(value);
  if (shownValue !== value) {
    setShownValue(value);
    setText(String(value));
  }
  return (
    <LabelledRow label={label} htmlFor={id}>
      <input
        id={id}
        type="number"
        inputMode="numeric"
        min={min}
        max={max}
        step={step}
        value={text}
        disabled={disabled}
        onChange={(event) => {
          setText(event.target.value);
          const parsed = wholeNumber(event.target.value);
          if (parsed !== null) onChange(parsed);
        }}
        onBlur={() => setText(String(value))}
        className={cn(
          "h-(--control-height) w-full rounded-md border border-border-subtle bg-surface px-2.5 text-md text-primary tabular-nums",
          "transition-colors duration-150 hover:border-border-strong focus-visible:border-accent disabled:opacity-45",
        )}
      />
    </LabelledRow>
  );
}

/** The up and down buttons of a row in a reorderable list, disabled at the ends. */
export function MoveButtons({
  index,
  count,
  upLabel,
  downLabel,
  onMove,
}: {
  index: number;
  count: number;
  upLabel: string;
  downLabel: string;
  onMove: (direction: -1 | 1) => void;
}) {
  return (
    <div className="flex gap-0.5">
      <IconButton icon="arrowUp" size="sm" label={upLabel} disabled={index === 0} onClick={() => onMove(-1)} />
      <IconButton icon="arrowDown" size="sm" label={downLabel} disabled={index === count - 1} onClick={() => onMove(1)} />
    </div>
  );
}
