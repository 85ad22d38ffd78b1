// The Get Info panel: the items' information as the back end gathers it, their attributes to
// change and, for a link, its shortcut section. It opens for the `properties` action and reads
// its items again after every change made in it.

import { useEffect, useState } from "react";
import { registerAction, type ActionTarget } from "../../actions/registry";
import { translateCount } from "../../i18n/format";
import { translate } from "../../i18n/translate";
import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import type { FileInfo } from "../../ipc/generated/records";
import { useBrowserStore } from "../../stores/browserStore";
import { useUiStore } from "../../stores/uiStore";
import { Button } from "../../ui/Button";
import { Callout } from "../../ui/Callout";
import { Dialog } from "../../ui/Dialog";
import { CloudStatusSection } from "../cloud";
import { ShortcutInfoSection } from "../links";
import { OpenWithInfo } from "../open-with";
import { AttributesSection } from "./AttributesSection";
import { generalRows, metadataRows, type InfoRow } from "./fileInfoRows";

/** The chosen items; with none, the folder the action was asked on, else the tab's own. */
function infoPaths(target: ActionTarget): string[] {
  if (target.paths.length > 0) return target.paths;
  const folder = target.folder ?? useBrowserStore.getState().tab(target.tabId)?.location.path;
  return folder ? [folder] : [];
}

export function Rows({ rows }: { rows: InfoRow[] }) {
  if (rows.length === 0) return null;
  return (
    <dl className="grid grid-cols-[minmax(7rem,auto)_1fr] gap-x-4 gap-y-1.5 text-sm">
      {rows.map((row) => (
        <div key={row.label} className="contents">
          <dt className="text-tertiary">{row.label}</dt>
          <dd className="min-w-0 break-words text-primary">{row.value}</dd>
        </div>
      ))}
    </dl>
  );
}

/** The folder's colour, label and glyph, those it has. */
function customizationRows(info: FileInfo): InfoRow[] {
  const { color, label, icon } = info.folderCustomization ?? {};
  return [
    ...(color ? [{ label: translate("getInfo.folderColor"), value: color }] : []),
    ...(label ? [{ label: translate("getInfo.folderLabel"), value: label }] : []),
    ...(icon ? [{ label: translate("getInfo.folderIcon"), value: icon }] : []),
  ];
}

function Section({ title, children }: { title: string; children: React.ReactNode }) {
  return (
    <section aria-label={title} className="flex flex-col gap-2">
      <h3 className="text-sm font-semibold text-secondary">{title}</h3>
      {children}
    </section>
  );
}

/** One item's sections; `named` heads them with the item's name, for a panel of several items. */
function ItemInfo({ info, named, onChanged }: { info: FileInfo; named: boolean; onChanged: () => void }) {
  const details = metadataRows(info);
  return (
    <article aria-label={info.name} className="flex flex-col gap-4">
      {named && (
        <h2 className="truncate border-b border-subtle pb-1 text-md font-semibold text-primary" title={info.path}>
          {info.name}
        </h2>
      )}
      <Rows rows={generalRows(info)} />
      <Section title={translate("getInfo.tags")}>
        {info.tags.length === 0 ? (
          <p className="text-sm text-tertiary">{translate("getInfo.noTags")}</p>
        ) : (
          <ul className="flex flex-wrap gap-1.5">
            {info.tags.map((tag) => (
              <li key={tag.id} className="flex items-center gap-1.5 rounded-full border border-subtle px-2 py-0.5 text-sm text-primary">
                <span aria-hidden className="size-2.5 rounded-full" style={{ backgroundColor: tag.color }} />
                {tag.name}
              </li>
            ))}
          </ul>
        )}
        {info.portableMetadataPresent && <p className="text-sm text-tertiary">{translate("getInfo.portableStored")}</p>}
      </Section>
      {info.comments && (
        <Section title={translate("getInfo.comments")}>
          <p className="whitespace-pre-wrap break-words text-sm text-primary">{info.comments}</p>
        </Section>
      )}
      <Rows rows={customizationRows(info)} />
      {details.length > 0 && (
        <Section title={translate("getInfo.metadata")}>
          <Rows rows={details} />
        </Section>
      )}
      {(info.link || info.kind === "symlink") && <ShortcutInfoSection path={info.path} name={info.name} link={info.link ?? null} onChanged={onChanged} />}
      <AttributesSection key={JSON.stringify(info.attributes)} info={info} onChanged={onChanged} />
      {!named && <CloudStatusSection paths={[info.path]} onInvoked={onChanged} />}
    </article>
  );
}

function GetInfoContent({ paths }: { paths: string[] }) {
  const close = useUiStore((state) => state.closeGetInfo);
  const [records, setRecords] = useState<FileInfo[] | null>(null);
  const [error, setError] = useState<string | null>(null);
  // Bumped by a change made in the panel: the items are read again.
  const [version, setVersion] = useState(0);

  useEffect(() => {
    let live = true;
    api
      .get_file_info({ paths })
      .then((answer) => {
        if (!live) return;
        setRecords(answer);
        setError(null);
      })
      .catch((failure: unknown) => live && setError(normalizeError(failure).message));
    return () => {
      live = false;
    };
  }, [paths, version]);
  const reload = () => setVersion((value) => value + 1);
  const [nativeError, setNativeError] = useState<string | null>(null);
  const openNativeProperties = () => {
    setNativeError(null);
    void api.open_native_properties({ path: paths[0], page: null }).catch((failure: unknown) => setNativeError(normalizeError(failure).message));
  };

  const title =
    paths.length === 1
      ? translate("getInfo.titleOf", { name: records?.[0]?.name ?? paths[0].split("/").pop() ?? paths[0] })
      : translateCount("getInfo.titleMany", paths.length);
  return (
    <Dialog
      open
      onOpenChange={(open) => !open && close()}
      title={title}
      size="md"
      footer={
        <>
          {/* The platform's own Properties stand in where it has them; its answer says when it has none. */}
          {paths.length === 1 && <Button onClick={openNativeProperties}>{translate("getInfo.openNativeProperties")}</Button>}
          <Button variant="primary" onClick={close}>
            {translate("getInfo.close")}
          </Button>
        </>
      }
    >
      <div className="flex flex-col gap-6">
        {error && <Callout tone="danger">{error}</Callout>}
        {nativeError && <Callout tone="danger">{nativeError}</Callout>}
        {!records && !error && <p className="text-sm text-tertiary">{translate("getInfo.loading")}</p>}
        {records?.map((info, index) => (
          <ItemInfo key={`${index}:${info.path}`} info={info} named={records.length > 1} onChanged={reload} />
        ))}
        {records && (
          <Section title={translate("getInfo.openWith")}>
            <OpenWithInfo file={records.length === 1 && records[0].kind === "file" ? records[0].path : null} />
          </Section>
        )}
      </div>
    </Dialog>
  );
}

export function GetInfoDialog() {
  const paths = useUiStore((state) => state.getInfoPaths);
  useEffect(
    () =>
      registerAction("properties", {
        run: (target) => {
          const chosen = infoPaths(target);
          if (chosen.length > 0) useUiStore.getState().openGetInfo(chosen);
        },
      }),
    [],
  );
  return paths && paths.length > 0 ? <GetInfoContent key={paths.join("\n")} paths={paths} /> : null;
}
