// The address bar while editing: the path field, its error and up to eight suggestions; the
// text is resolved by the back end and the active tab goes there.

import { useEffect, useMemo, useRef, useState } from "react";
import type { Location } from "../../model/locations";
import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import { translate } from "../../i18n/translate";
import { useBrowserStore } from "../../stores/browserStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { useUiStore } from "../../stores/uiStore";
import { SpinnerRing } from "../../ui/Feedback";
import { Icon } from "../../ui/Icon";
import { openPlace } from "../../views/navigation";
import { filterSuggestions, suggestionCandidates } from "../suggestions";

const REMOTE_URI = /^(smb|sftp|dav|davs):\/\//i;
const ARCHIVE_ADDRESS_PREFIX = "tervane://archive/";
const UNRESERVED = /^[A-Za-z0-9\-_.~]$/;

/** An archive location as typed text: its path's UTF-8 bytes, unreserved ones kept, others as %XX. */
export function archiveAddress(path: string): string {
  let encoded = "";
  for (const byte of new TextEncoder().encode(path)) {
    const character = String.fromCharCode(byte);
    encoded += byte < 0x80 && UNRESERVED.test(character) ? character : `%${byte.toString(16).toUpperCase().padStart(2, "0")}`;
  }
  return ARCHIVE_ADDRESS_PREFIX + encoded;
}

/** The text editing starts with: the remote address, the path, the archive address, or nothing for the hub pages. */
export function editText(location: Location | undefined): string {
  if (!location) return "";
  if (location.provider === "local") return REMOTE_URI.test(location.display) ? location.display : location.path;
  if (location.provider === "archive") return archiveAddress(location.path);
  return "";
}

/** Where Escape hands the focus: the view the tab shows. */
function focusContent(): void {
  document.querySelector<HTMLElement>('[data-testid="details-view"], [data-page="home"], [data-page="recents"]')?.focus();
}

function useSuggestions(text: string, enabled: boolean) {
  const platform = useBrowserStore((state) => state.platform);
  const home = useBrowserStore((state) => state.home);
  const recents = useBrowserStore((state) => state.recents);
  const standardLocations = useBrowserStore((state) => state.standardLocations);
  const roots = useBrowserStore((state) => state.roots);
  const bookmarks = useSettingsStore((state) => state.settings?.extras?.bookmarks);
  const candidates = useMemo(
    () =>
      suggestionCandidates({
        platform,
        home,
        bookmarks: (bookmarks ?? []).filter((mark) => mark.location.provider === "local").map((mark) => ({ name: mark.name, path: mark.location.path })),
        recentFolders: recents.filter((item) => item.kind === "folder"),
        standardLocations,
        roots,
      }),
    [platform, home, recents, standardLocations, roots, bookmarks],
  );
  return enabled ? filterSuggestions(candidates, text) : [];
}

export function AddressEditor({ location }: { location: Location | undefined }) {
  const nonce = useUiStore((state) => state.addressEditNonce);
  const endAddressEdit = useUiStore((state) => state.endAddressEdit);
  const [text, setText] = useState(() => editText(location));
  const [error, setError] = useState<string | null>(null);
  const [resolving, setResolving] = useState(false);
  const field = useRef<HTMLInputElement>(null);
  const suggestions = useSuggestions(text, !error);

  // Each start of editing (the counter moving on) refreshes the field, also while editing.
  const [editNonce, setEditNonce] = useState(nonce);
  if (editNonce !== nonce) {
    setEditNonce(nonce);
    setText(editText(location));
    setError(null);
  }
  useEffect(() => {
    requestAnimationFrame(() => {
      field.current?.focus();
      field.current?.select();
    });
  }, [nonce]);

  const submit = async (input: string) => {
    setResolving(true);
    let resolved: Location;
    try {
      resolved = await api.resolve_path_input({ input });
    } catch (failure) {
      const record = normalizeError(failure);
      setError(record.detail ? `${record.message} (${record.detail})` : record.message);
      setResolving(false);
      requestAnimationFrame(() => field.current?.focus());
      return;
    }
    setResolving(false);
    endAddressEdit();
    openPlace(resolved, true);
  };

  return (
    <div className="group relative min-w-[200px] flex-[3_1_0]">
      <form
        className="flex h-(--control-height) items-center gap-2 rounded-md border border-accent bg-elevated px-2"
        onSubmit={(event) => {
          event.preventDefault();
          void submit(text);
        }}
      >
        <Icon name="folder" className="text-tertiary" />
        <input
          ref={field}
          value={text}
          disabled={resolving}
          aria-label={translate("browser.addressInput")}
          aria-invalid={error ? true : undefined}
          placeholder={translate("browser.addressPlaceholder")}
          spellCheck={false}
          autoComplete="off"
          autoCorrect="off"
          autoCapitalize="off"
          className="h-full min-w-0 flex-1 bg-transparent font-mono text-md text-primary outline-none placeholder:font-ui placeholder:text-tertiary focus-visible:outline-none"
          onChange={(event) => {
            setText(event.target.value);
            setError(null);
          }}
          onKeyDown={(event) => {
            if (event.key !== "Escape") return;
            event.preventDefault();
            event.stopPropagation();
            setError(null);
            endAddressEdit();
            requestAnimationFrame(focusContent);
          }}
        />
        {resolving && <SpinnerRing className="text-accent" />}
      </form>
      {error && (
        <p role="alert" className="surface-popover absolute inset-x-0 top-full z-(--z-dropdown) mt-1 px-3 py-2 text-md text-danger selectable">
          {error}
        </p>
      )}
      {!error && suggestions.length > 0 && (
        <ul
          role="listbox"
          aria-label={translate("browser.pathSuggestions")}
          // Shown while the field has the focus, so a click elsewhere leaves the content uncovered.
          className="surface-popover absolute inset-x-0 top-full z-(--z-dropdown) mt-1 hidden max-h-[360px] overflow-y-auto p-1 group-focus-within:block"
        >
          {suggestions.map((suggestion) => (
            <li key={suggestion.path} role="option" aria-selected={false}>
              <button
                type="button"
                className="flex w-full flex-col items-start rounded-sm px-2 py-1 text-left hover:bg-hover"
                onMouseDown={(event) => event.preventDefault()}
                onClick={() => {
                  setText(suggestion.path);
                  void submit(suggestion.path);
                }}
              >
                <span className="text-md text-primary">{suggestion.label}</span>
                <span className="w-full truncate text-xs text-tertiary">{suggestion.detail}</span>
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
