// The output mode choice the panels share.

import { translate } from "../../i18n/translate";
import { Select } from "../../ui/Select";

export function ModeSelect({ value, onChange, testId }: { value: string; onChange: (mode: string) => void; testId?: string }) {
  return (
    <div data-testid={testId}>
      <Select
        label={translate("phase14.advanced.mode")}
        value={value}
        onValueChange={onChange}
        options={[
          { value: "copy", label: translate("phase14.advanced.modeCopy") },
          { value: "replace", label: translate("phase14.advanced.modeReplace") },
        ]}
      />
    </div>
  );
}
