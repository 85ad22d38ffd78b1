import { act, fireEvent, screen, waitFor } from "@testing-library/react";
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { installFeatures } from "../../app/features";
import { MockHost } from "../../bridge/mockHost";
import type { ArchiveListing, DirectoryEntry } from "../../ipc/generated/records";
import { archiveCrumbs, archiveFileLocation, archiveFolderLocation, nestedArchiveLocation } from "../../model/archiveLocation";
import { archivePasswords } from "../../services/archivePasswords";
import { useBrowserStore } from "../../stores/browserStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { renderInPage } from "../../test/render";
import { giveElementsASize } from "../../test/viewport";
import { Pane } from "../../views/Pane";
import { archiveFeature } from ".";
import { ArchiveNoticeBar } from "./ArchiveNoticeBar";

const initialBrowser = useBrowserStore.getState();
const ZIP = "/data/bundle.zip";
const ROOT = archiveFileLocation(ZIP);
const hex = (text: string) => [...new TextEncoder().encode(text)].map((byte) => byte.toString(16).padStart(2, "0")).join("");

const entry = (name: string, kind: DirectoryEntry["kind"] = "file", inner = name, location = ROOT): DirectoryEntry => ({
  id: `archive-entry:${hex(location.path)}|${hex(inner)}`,
  location: location as DirectoryEntry["location"],
  name,
  kind,
  hidden: false,
  readOnly: true,
  isSystem: false,
  isSymlink: false,
});

const listing = (entries: DirectoryEntry[], fields: Partial<ArchiveListing> = {}): ArchiveListing => ({
  entries,
  format: "zip",
  formatLabel: "ZIP archive",
  totalEntries: entries.length,
  totalUncompressed: 0,
  encrypted: false,
  encryptedHeaders: false,
  warnings: [],
  rarAdapter: false,
  ...fields,
});

const encrypted = (detail: string) => ({ code: "ARCHIVE_ENCRYPTED", message: "The archive is encrypted.", detail, retryable: true });
const state = () => useBrowserStore.getState();
const tab = () => state().tab(state().activeTabId ?? "")!;

function ActivePane() {
  const active = useBrowserStore((current) => current.tabs.find((candidate) => candidate.id === current.activeTabId));
  return <Pane pane="primary" tab={active} split={false} active />;
}

function backend(): MockHost {
  return new MockHost()
    .install()
    .on("get_browser_bootstrap", () => Promise.reject("Command get_browser_bootstrap not found"))
    .on("get_view_memory", () => null)
    .on("record_recent", () => [])
    .on("get_recents", () => [])
    .on("log_frontend_error", () => null);
}

// The details view measures itself; the test document has no layout to observe.
class NoResize {
  observe(): void {}
  unobserve(): void {}
  disconnect(): void {}
}

giveElementsASize();
beforeAll(() => vi.stubGlobal("ResizeObserver", NoResize));
afterAll(() => vi.unstubAllGlobals());

let uninstall = () => undefined as void;
beforeEach(() => {
  uninstall();
  useBrowserStore.setState(initialBrowser, true);
  uninstall = installFeatures([archiveFeature]);
  useSettingsStore.setState({ settings: null, appInfo: { os: "linux" } as never });
});

describe("archive locations", () => {
  it("joins levels and folders, and splits them back into address segments", () => {
    const nested = archiveFolderLocation(nestedArchiveLocation(archiveFolderLocation(ROOT, "sub"), "sub/inner.7z"), "a/b");
    expect(nested).toEqual({ provider: "archive", path: `${ZIP}\u001esub/inner.7z\u001fa/b`, display: "inner.7z/a/b" });
    expect(archiveCrumbs(nested).map(({ label, archive, location }) => [label, archive, location.path])).toEqual([
      ["bundle.zip", true, `${ZIP}\u001f`],
      ["inner.7z", true, `${ZIP}\u001esub/inner.7z\u001f`],
      ["a", false, `${ZIP}\u001esub/inner.7z\u001fa`],
      ["b", false, `${ZIP}\u001esub/inner.7z\u001fa/b`],
    ]);
  });
});

describe("loading an archive", () => {
  it("drops an answer that a newer load overtook, and takes the archive's fields from the answer", async () => {
    const answers: ((value: ArchiveListing) => void)[] = [];
    const host = backend().on("list_archive_directory", () => new Promise((resolve) => answers.push(resolve)));
    const first = state().init("main", ROOT);
    await waitFor(() => expect(answers).toHaveLength(1));
    const firstId = tab().requestId;
    const second = state().refresh(tab().id);
    await waitFor(() => expect(answers).toHaveLength(2));
    expect(firstId).toMatch(/^archive-\d+-\d+$/);
    expect(tab().requestId).not.toBe(firstId);
    answers[1](
      listing([entry("b.txt"), entry("a.txt"), entry("z", "folder")], {
        formatLabel: "7z archive",
        encrypted: true,
        warnings: ["odd entry skipped"],
        rarAdapter: true,
      }),
    );
    await second;
    answers[0](listing([entry("old.txt")]));
    await first;
    expect(tab().entries.map((item) => item.name)).toEqual(["z", "a.txt", "b.txt"]);
    expect(tab()).toMatchObject({
      archiveFormat: "7z archive",
      archiveEncrypted: true,
      archiveWarnings: ["odd entry skipped"],
      archiveRarAdapter: true,
      loading: false,
    });
    expect(host.callsOf("list_archive_directory")[0].args).toEqual({ location: ROOT, password: null });
  });

  it.each([
    ["a target by name", { selectAfterLoad: "b.txt" }, [], ["b.txt"], "b.txt"],
    ["several targets by id", { selectAfterLoads: [entry("a.txt").id, entry("c.txt").id] }, [], ["a.txt", "c.txt"], "c.txt"],
    ["the survivors of a preserving reload", { preserveSelection: true }, ["a.txt", "gone.txt"], ["a.txt"], null],
    ["survivors when the targets are gone", { preserveSelection: true, selectAfterLoad: "gone.txt" }, ["c.txt"], ["c.txt"], "c.txt"],
    ["nothing when no target matches", { selectAfterLoad: "gone.txt" }, ["c.txt"], [], null],
  ])("selects %s", async (_, options, before, selected, active) => {
    backend().on("list_archive_directory", () => listing([entry("a.txt"), entry("b.txt"), entry("c.txt")]));
    await state().init("main", ROOT);
    for (const name of before) act(() => state().toggleSelect(tab().id, entry(name).id));
    await act(() => state().loadTab(tab().id, options));
    const name = (id: string | null) => tab().entries.find((item) => item.id === id)?.name ?? null;
    expect(tab().selection.map(name)).toEqual(selected);
    expect(name(tab().activeId)).toBe(active);
  });

  it("asks for the password on the page and lists again with it, keeping it for the archive's folders only", async () => {
    const host = backend().on("list_archive_directory", (args) =>
      args.password === "right" ? listing([entry("docs", "folder")]) : Promise.reject(encrypted(args.password ? "wrong-password" : "password-required")),
    );
    await state().init("main", ROOT);
    renderInPage(<ActivePane />);
    const submit = async (password: string) => {
      fireEvent.change(screen.getByLabelText("Password"), { target: { value: password } });
      fireEvent.click(screen.getByRole("button", { name: "Unlock" }));
      await waitFor(() => expect(host.callsOf("list_archive_directory").at(-1)?.args.password).toBe(password));
    };
    expect(screen.getByTestId("archive-password")).toBeTruthy();
    expect(screen.queryByText("The password is incorrect. Try again.")).toBeNull();
    await submit("nope");
    await screen.findByText("The password is incorrect. Try again.");
    await submit("right");
    await waitFor(() => expect(tab().entries.map((item) => item.name)).toEqual(["docs"]));

    await act(() => state().openEntry(tab().id, tab().entries[0] as never));
    expect(tab().location).toEqual(archiveFolderLocation(ROOT, "docs"));
    expect(host.callsOf("list_archive_directory").at(-1)?.args.password).toBe("right");
    await act(() => state().navigate(tab().id, archiveFileLocation("/data/other.zip")));
    expect(host.callsOf("list_archive_directory").at(-1)?.args.password).toBeNull();
  });
});

describe("moving in and out of archives", () => {
  it("goes up to the parent the back end names, selecting what it says, and says so at the top", async () => {
    const host = backend()
      .on("list_archive_directory", () => listing([entry("docs", "folder")]))
      .on("list_directory_stream", () => ({ items: 0, cancelled: false }))
      .on("archive_parent_location", () => ({ location: { provider: "local", path: "/data", display: "/data" }, select: ZIP }));
    await state().init("main", archiveFolderLocation(ROOT, "docs"));
    const navigate = state().navigate;
    const moves: unknown[] = [];
    useBrowserStore.setState({ navigate: (...args) => (moves.push(args.slice(1)), navigate(...args)) });
    await act(() => state().goUp(tab().id));
    expect(host.callsOf("archive_parent_location")[0].args).toEqual({ location: archiveFolderLocation(ROOT, "docs") });
    expect(tab().location).toEqual({ provider: "local", path: "/data", display: "/data" });
    expect(moves).toEqual([
      [
        { provider: "local", path: "/data", display: "/data" },
        { selectAfterLoad: ZIP, recordRecent: true },
      ],
    ]);

    host.on("archive_parent_location", () => null);
    await act(() => state().navigate(tab().id, ROOT));
    await act(() => state().goUp(tab().id));
    expect(tab().location).toEqual(ROOT);
  });

  it.each([
    ["a folder", entry("docs", "folder", "docs"), archiveFolderLocation(ROOT, "docs")],
    ["a nested archive", entry("inner.tar.gz", "file", "docs/inner.tar.gz"), nestedArchiveLocation(ROOT, "docs/inner.tar.gz")],
  ])("enters %s", async (_, item, target) => {
    backend().on("list_archive_directory", () => listing([item]));
    await state().init("main", ROOT);
    await act(() => state().openEntry(tab().id, tab().entries[0]));
    expect(tab().location).toEqual(target);
  });

  it("opens an encrypted entry after asking for its password, and stays quiet when the user cancels", async () => {
    const host = backend()
      .on("list_archive_directory", () => listing([entry("secret.txt", "file", "docs/secret.txt")]))
      .on("open_archive_entry", (args) =>
        args.password === "right" ? "/tmp/run/secret.txt" : Promise.reject(encrypted(args.password ? "wrong-password" : "password-required")),
      );
    await state().init("main", ROOT);
    const opening = state().openEntry(tab().id, tab().entries[0]);
    await waitFor(() => expect(archivePasswords.getState().pending).toMatchObject({ name: "secret.txt", wrong: false }));
    archivePasswords.getState().answer("nope");
    await waitFor(() => expect(archivePasswords.getState().pending).toMatchObject({ wrong: true }));
    archivePasswords.getState().answer("right");
    await opening;
    expect(host.callsOf("open_archive_entry").map((call) => call.args)).toEqual([
      { archivePath: ROOT.path, entry: "docs/secret.txt", password: null },
      { archivePath: ROOT.path, entry: "docs/secret.txt", password: "nope" },
      { archivePath: ROOT.path, entry: "docs/secret.txt", password: "right" },
    ]);
    expect(tab().archivePassword).toBe("right");

    act(() => state().patchTab(tab().id, { archivePassword: null }));
    const cancelled = state().openEntry(tab().id, tab().entries[0]);
    await waitFor(() => expect(archivePasswords.getState().pending).not.toBeNull());
    archivePasswords.getState().answer(null);
    await cancelled;
    expect(host.callsOf("open_archive_entry")).toHaveLength(4);
  });

  it("enters an archive file from a folder with the archive columns", async () => {
    backend()
      .on("list_directory_stream", () => ({ items: 0, cancelled: false }))
      .on("list_archive_directory", () => listing([]));
    await state().init("main", { provider: "local", path: "/data", display: "/data" });
    const file = {
      id: ZIP,
      location: tab().location,
      name: "Bundle.ZIP",
      kind: "file",
      hidden: false,
      readOnly: false,
      isSystem: false,
      isSymlink: false,
    } as const;
    await act(() => state().openEntry(tab().id, file));
    expect(tab().location).toEqual(archiveFileLocation(ZIP));
    expect(
      tab()
        .columns.filter((column) => column.visible)
        .map((column) => column.id),
    ).toEqual(["name", "modified", "kind", "size", "compressedSize", "ratio"]);
  });
});

describe("copying paths", () => {
  it("writes an entry as the archive file's path and the entry's path", async () => {
    const written: string[] = [];
    Object.defineProperty(navigator, "clipboard", { configurable: true, value: { writeText: async (text: string) => void written.push(text) } });
    backend().on("list_archive_directory", () => listing([]));
    await state().init("main", nestedArchiveLocation(ROOT, "sub/inner.zip"));
    await state().copyPaths(tab().id, [entry("a.txt", "file", "docs/a.txt", tab().location).id, "/plain/path"]);
    expect(written).toEqual([`${ZIP}/docs/a.txt\n/plain/path`]);
    Reflect.deleteProperty(navigator, "clipboard");
  });
});

describe("the notice line", () => {
  it("shows the format, encryption, 7-Zip and the warnings above the listing", async () => {
    backend().on("list_archive_directory", () =>
      listing([entry("a.txt")], { formatLabel: "RAR archive", encrypted: true, rarAdapter: true, warnings: ["w1", "w2"] }),
    );
    await state().init("main", ROOT);
    renderInPage(<ArchiveNoticeBar tab={tab()} />);
    const notice = screen.getByTestId("archive-notice");
    for (const text of ["RAR archive", "Encrypted", "Read through 7-Zip", "2 warnings", "w1", "w2"]) expect(notice.textContent).toContain(text);
  });
});
