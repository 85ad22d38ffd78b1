// A folder field with the folder chooser of Copy to beside it: "Choose…" opens the chooser on
// the field's folder, and choosing puts the chosen folder in the field (or, for a list of
// folders, adds it as a line of its own).

import { useState } from "react";
import { translate } from "../../i18n/translate";
import { Button } from "../../ui/Button";
import { Dialog } from "../../ui/Dialog";
import { TextField } from "../../ui/TextField";
import { FolderChooser } from "./FolderChooser";

interface ChooseFolderProps {
  /** The folder the chooser starts on. */
  start: string;
  /** What the field asks for; it names the chooser's dialog and button. */
  label: string;
  onChoose: (path: string) => void;
}

export function ChooseFolderButton({ start, label, onChoose }: ChooseFolderProps) {
  const [chosen, setChosen] = useState<string | null>(null);
  const choose = () => {
    if (chosen?.trim()) onChoose(chosen.trim());
    setChosen(null);
  };
  // A title, not a label: the field's own label stays the only one that names its folder.
  return (
    <>
      <Button title={translate("folderChooser.chooseFor", { label })} onClick={() => setChosen(start)}>
        {translate("folderChooser.choose")}
      </Button>
      {chosen !== null && (
        <Dialog
          open
          onOpenChange={(open) => !open && setChosen(null)}
          title={label}
          footer={
            <>
              <Button onClick={() => setChosen(null)}>{translate("common.cancel")}</Button>
              <Button variant="primary" disabled={!chosen.trim()} onClick={choose}>
                {translate("folderChooser.chooseFolder")}
              </Button>
            </>
          }
        >
          <form
            onSubmit={(event) => {
              event.preventDefault();
              choose();
            }}
          >
            <FolderChooser autoFocus value={chosen} onChange={setChosen} />
          </form>
        </Dialog>
      )}
    </>
  );
}

/** A line-per-folder list with a folder added at its end. */
export function withFolderLine(lines: string, folder: string): string {
  const kept = lines.replace(/\s+$/, "");
  return kept ? `${kept}\n${folder}` : folder;
}

interface FolderFieldProps {
  label: string;
  value: string;
  onChange: (path: string) => void;
  autoFocus?: boolean;
}

export function FolderField({ label, value, onChange, autoFocus }: FolderFieldProps) {
  return (
    <div className="flex items-end gap-2">
      <div className="min-w-0 flex-1">
        <TextField label={label} value={value} onChange={(event) => onChange(event.target.value)} spellCheck={false} autoFocus={autoFocus} />
      </div>
      <ChooseFolderButton start={value} label={label} onChoose={onChange} />
    </div>
  );
}
