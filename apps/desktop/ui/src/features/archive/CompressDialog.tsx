// The compress dialog: the archive's name, format, level, folder and an optional password, with
// what the selection holds as the archive would store it. Nothing can start while the selection
// holds no file.

import { useEffect, useId, useState, type FormEvent } from "react";
import { formatBytes, translateCount } from "../../i18n/format";
import { translate } from "../../i18n/translate";
import { Dialog, FormFooter } from "../../ui/Dialog";
import { Select } from "../../ui/Select";
import { TextField } from "../../ui/TextField";
import { useArchiveDialogs, type CompressFormat, type CompressionLevel, type CompressRequest } from "./archiveDialogs";
import { scanCompressSources, type CompressScanAnswer } from "./compressScan";
import { FolderField } from "../copy-move";

const FORMATS: { value: CompressFormat; label: string }[] = [
  { value: "zip", label: "ZIP" },
  { value: "7z", label: "7z" },
  { value: "tar.gz", label: "TAR.GZ" },
  { value: "tar", label: "TAR" },
];
const LEVELS: CompressionLevel[] = ["store", "fast", "normal", "maximum"];
const ENCRYPTED_FORMATS = new Set<CompressFormat>(["zip", "7z"]);

function useScan(sources: readonly string[]): CompressScanAnswer | null {
  const [answer, setAnswer] = useState<CompressScanAnswer | null>(null);
  useEffect(() => {
    let current = true;
    void scanCompressSources(sources).then((found) => current && setAnswer(found));
    return () => {
      current = false;
    };
  }, [sources]);
  return answer;
}

function ScanSummary({ answer }: { answer: CompressScanAnswer | null }) {
  if (!answer) return <span className="text-secondary">{translate("archive.scanning")}</span>;
  if (answer.error !== undefined)
    return (
      <span role="alert" className="text-danger">
        {answer.error}
      </span>
    );
  const { files, folders, bytes } = answer.scan;
  if (files === 0)
    return (
      <span role="alert" className="text-danger">
        {translate("browser.menu.compressEmptyFolder")}
      </span>
    );
  return (
    <span className="text-secondary" data-testid="compress-summary">
      {translate("archive.compressSummary", {
        files: translateCount("archive.files", files),
        folders: translateCount("archive.folders", folders),
        size: formatBytes(bytes),
      })}
    </span>
  );
}

function CompressForm({ request }: { request: CompressRequest }) {
  const close = useArchiveDialogs((state) => state.closeCompressDialog);
  const answer = useScan(request.sources);
  const [name, setName] = useState(request.name);
  const [directory, setDirectory] = useState(request.directory);
  const [format, setFormat] = useState<CompressFormat>("zip");
  const [level, setLevel] = useState<CompressionLevel>("normal");
  const [password, setPassword] = useState("");
  const [confirmation, setConfirmation] = useState("");
  const formId = useId();
  const encryptable = ENCRYPTED_FORMATS.has(format);
  const mismatch = encryptable && password !== confirmation;
  const ready = (answer?.scan?.files ?? 0) > 0 && name.trim() !== "" && directory.trim() !== "" && !mismatch;

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (!ready) return;
    close();
    void useArchiveDialogs
      .getState()
      .compress({ directory: directory.trim(), sources: request.sources, name, format, level, password: encryptable ? password : "" });
  };

  return (
    <Dialog
      open
      onOpenChange={(open) => !open && close()}
      title={translateCount("archive.compressTitle", request.sources.length)}
      description={<ScanSummary answer={answer} />}
      footer={<FormFooter formId={formId} submitLabel={translate("archive.compress")} ready={ready} onCancel={close} testId="compress-dialog-start" />}
    >
      <form id={formId} onSubmit={submit} className="flex flex-col gap-3" data-testid="compress-dialog">
        <div className="grid grid-cols-[minmax(0,1fr)_8.5rem] items-end gap-2">
          <TextField label={translate("archive.name")} value={name} onChange={(event) => setName(event.target.value)} spellCheck={false} autoFocus />
          <Select label={translate("archive.format")} options={FORMATS} value={format} onValueChange={(value) => setFormat(value as CompressFormat)} />
        </div>
        <Select
          label={translate("archive.level")}
          options={LEVELS.map((value) => ({ value, label: translate(`archive.levels.${value}`) }))}
          value={level}
          onValueChange={(value) => setLevel(value as CompressionLevel)}
        />
        <FolderField label={translate("archive.saveIn")} value={directory} onChange={setDirectory} />
        <div className="grid grid-cols-2 gap-2">
          <TextField
            type="password"
            autoComplete="new-password"
            label={translate("archive.passwordOptional")}
            value={encryptable ? password : ""}
            disabled={!encryptable}
            onChange={(event) => setPassword(event.target.value)}
          />
          <TextField
            type="password"
            autoComplete="new-password"
            label={translate("archive.confirmPassword")}
            value={encryptable ? confirmation : ""}
            disabled={!encryptable || password === ""}
            error={mismatch && confirmation !== "" ? translate("archive.passwordMismatch") : undefined}
            onChange={(event) => setConfirmation(event.target.value)}
          />
        </div>
        {!encryptable && <p className="text-sm text-tertiary">{translate("archive.tarUnencrypted")}</p>}
      </form>
    </Dialog>
  );
}

/** Mounted once per window; each opening scans the sources and starts from the defaults. */
export function CompressDialog() {
  const request = useArchiveDialogs((state) => state.compressDialog);
  return request ? <CompressForm request={request} /> : null;
}
