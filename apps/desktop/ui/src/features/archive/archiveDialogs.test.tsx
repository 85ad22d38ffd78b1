import { act, fireEvent, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { installFeatures } from "../../app/features";
import { MockHost } from "../../bridge/mockHost";
import { archivePasswords } from "../../services/archivePasswords";
import { notices } from "../../services/notices";
import { useBrowserStore } from "../../stores/browserStore";
import { renderInPage } from "../../test/render";
import { linkNeighbours } from "../links/neighbours";
import { job } from "../operations/testJobs";
import { archiveFeature } from ".";
import { ArchiveDialogs } from "./ArchiveDialogs";
import { useArchiveDialogs, type ExtractRequest } from "./archiveDialogs";
import { ArchivePasswordDialog } from "./ArchivePasswordDialog";

const BUNDLE: ExtractRequest = { archivePath: "/data/bundle.tar.gz\u001f", archiveName: "bundle.tar.gz", entries: [], parentFolder: "/data", tabId: null };
const encrypted = (detail: string) => ({
  code: "ARCHIVE_ENCRYPTED",
  message: "Enter the archive password to extract encrypted items.",
  detail,
  retryable: false,
});

/** A back end whose start answers in turn with the given failures, then with a job. */
function backend(failures: unknown[] = []) {
  const host = new MockHost()
    .install()
    .on("start_operation", () => (failures.length ? Promise.reject(failures.shift()) : job({ kind: "extract", status: "queued" })))
    .on("log_frontend_error", () => null);
  const requests = () => host.calls.filter((call) => call.command === "start_operation").map((call) => call.args.request);
  return { host, requests };
}

let uninstall = () => undefined as void;
beforeEach(() => {
  uninstall = installFeatures([archiveFeature]);
  useBrowserStore.setState({ platform: "linux" });
  notices.getState().clear();
});
afterEach(() => {
  uninstall();
  useArchiveDialogs.setState({ extractDialog: null, compressDialog: null });
  archivePasswords.getState().answer(null);
});

describe("the archive operations", () => {
  it("extracts beside the archive or into a folder named after it", async () => {
    const { requests } = backend();
    await useArchiveDialogs.getState().extractHere(BUNDLE);
    await useArchiveDialogs.getState().extractToFolder({ ...BUNDLE, entries: ["docs"] });
    expect(requests()).toEqual([
      { kind: "extract", sources: [], archive: BUNDLE.archivePath, destination: "/data", entries: [] },
      { kind: "extract", sources: [], archive: BUNDLE.archivePath, destination: "/data/bundle", entries: ["docs"] },
    ]);
  });

  it("asks for the password the archive wants and starts again with it, until the user gives up", async () => {
    const { requests } = backend([encrypted("password-required"), encrypted("wrong-password")]);
    const started = useArchiveDialogs.getState().extractHere(BUNDLE);
    await waitFor(() => expect(archivePasswords.getState().pending).toMatchObject({ name: "bundle.tar.gz", wrong: false, purpose: "extract" }));
    archivePasswords.getState().answer("first");
    await waitFor(() => expect(archivePasswords.getState().pending?.wrong).toBe(true));
    archivePasswords.getState().answer("second");
    await expect(started).resolves.toBe(true);
    expect(requests().map((request) => (request as { password?: string }).password)).toEqual([undefined, "first", "second"]);

    backend([encrypted("password-required")]);
    const refused = useArchiveDialogs.getState().extractHere(BUNDLE);
    await waitFor(() => expect(archivePasswords.getState().pending).not.toBeNull());
    archivePasswords.getState().answer(null);
    await expect(refused).resolves.toBe(false);
    expect(notices.getState().notifications).toEqual([]);
  });

  it("reports any other refusal and starts nothing more", async () => {
    const { requests } = backend([{ code: "NOT_FOUND", message: "The archive entry 'x' could not be found.", retryable: false }]);
    await expect(useArchiveDialogs.getState().extractHere(BUNDLE)).resolves.toBe(false);
    expect(requests()).toHaveLength(1);
    expect(notices.getState().notifications.map((notice) => notice.description)).toEqual(["The archive entry 'x' could not be found. (NOT_FOUND)"]);
  });

  it("compresses in one step with the back end's defaults, and sends a password only to formats that encrypt", async () => {
    const { requests } = backend();
    const dialogs = useArchiveDialogs.getState();
    await dialogs.compressQuick("/data", ["/data/a.txt"], "tar.gz");
    const choices = { directory: "/out", sources: ["/data/a.txt", "/data/b"], name: " Backup ", level: "maximum" as const, password: "pw" };
    await dialogs.compress({ ...choices, format: "7z" });
    await dialogs.compress({ ...choices, format: "tar" });
    expect(requests()).toEqual([
      { kind: "compress", sources: ["/data/a.txt"], destination: "/data", format: "tar.gz", entries: [] },
      { kind: "compress", sources: choices.sources, destination: "/out", name: "Backup", format: "7z", level: "maximum", password: "pw", entries: [] },
      { kind: "compress", sources: choices.sources, destination: "/out", name: "Backup", format: "tar", level: "maximum", entries: [] },
    ]);
  });
});

describe("the archive dialogs", () => {
  it("extracts the entries left ticked into the folder typed", async () => {
    const { requests } = backend();
    renderInPage(<ArchiveDialogs />);
    act(() => useArchiveDialogs.getState().openExtractDialog({ ...BUNDLE, entries: ["docs/a.txt", "docs/deep"] }));
    expect(screen.getByLabelText<HTMLInputElement>("Extract to").value).toBe("/data");
    fireEvent.click(screen.getByLabelText("a.txt"));
    fireEvent.change(screen.getByLabelText("Extract to"), { target: { value: "/elsewhere" } });
    fireEvent.click(screen.getByTestId("extract-dialog-start"));
    await waitFor(() => expect(requests()).toHaveLength(1));
    expect(requests()[0]).toMatchObject({ destination: "/elsewhere", entries: ["docs/deep"] });
    expect(useArchiveDialogs.getState().extractDialog).toBeNull();
  });

  it("offers the whole archive into its own folder, and cannot start with nothing ticked", () => {
    backend();
    renderInPage(<ArchiveDialogs />);
    act(() => useArchiveDialogs.getState().openExtractDialog(BUNDLE));
    expect(screen.getByLabelText<HTMLInputElement>("Extract to").value).toBe("/data/bundle");
    act(() => useArchiveDialogs.getState().closeExtractDialog());
    act(() => useArchiveDialogs.getState().openExtractDialog({ ...BUNDLE, entries: ["one.txt"] }));
    fireEvent.click(screen.getByLabelText("one.txt"));
    expect(screen.getByTestId<HTMLButtonElement>("extract-dialog-start").disabled).toBe(true);
  });

  it("opens from a link stored in an archive", () => {
    backend();
    renderInPage(<ArchiveDialogs />);
    act(() => {
      linkNeighbours().openExtract({ archivePath: BUNDLE.archivePath, entries: ["go.lnk"], archiveName: "bundle.tar.gz", destination: "/data" });
    });
    expect(useArchiveDialogs.getState().extractDialog).toEqual({ ...BUNDLE, entries: ["go.lnk"] });
  });

  it.each<[string, () => unknown, string, boolean]>([
    ["what the selection holds", () => ({ files: 3, folders: 1, bytes: 1536 }), "3 files, 1 folder, 1.5 kB", true],
    ["that a selection without files cannot be compressed", () => ({ files: 0, folders: 0, bytes: 0 }), "Folders without files cannot be compressed.", false],
    [
      "a failed scan",
      () => Promise.reject({ code: "NOT_FOUND", message: "The path no longer exists.", retryable: false }),
      "The path no longer exists.",
      false,
    ],
  ])("shows %s in the compress dialog", async (_, answer, shown, startable) => {
    const sources = ["/data/a"];
    backend().host.on("scan_compress_paths", answer);
    renderInPage(<ArchiveDialogs />);
    act(() => useArchiveDialogs.getState().openCompressDialog({ directory: "/data", sources, name: "a", tabId: null }));
    await screen.findByText(shown, { exact: false });
    expect(screen.getByTestId<HTMLButtonElement>("compress-dialog-start").disabled).toBe(!startable);
  });

  it("starts the compression with the dialog's name, folder and matching passwords", async () => {
    const { host, requests } = backend();
    host.on("scan_compress_paths", () => ({ files: 1, folders: 0, bytes: 5 }));
    renderInPage(<ArchiveDialogs />);
    act(() => useArchiveDialogs.getState().openCompressDialog({ directory: "/data", sources: ["/data/solo.txt"], name: "solo", tabId: null }));
    await screen.findByTestId("compress-summary");
    fireEvent.change(screen.getByLabelText("Archive name"), { target: { value: "kept" } });
    fireEvent.change(screen.getByLabelText("Password (optional)"), { target: { value: "pw" } });
    fireEvent.change(screen.getByLabelText("Confirm password"), { target: { value: "pX" } });
    expect(screen.getByText("The passwords do not match.")).toBeTruthy();
    expect(screen.getByTestId<HTMLButtonElement>("compress-dialog-start").disabled).toBe(true);
    fireEvent.change(screen.getByLabelText("Confirm password"), { target: { value: "pw" } });
    fireEvent.click(screen.getByTestId("compress-dialog-start"));
    await waitFor(() => expect(requests()).toHaveLength(1));
    expect(requests()[0]).toEqual({
      kind: "compress",
      sources: ["/data/solo.txt"],
      destination: "/data",
      name: "kept",
      format: "zip",
      level: "normal",
      password: "pw",
      entries: [],
    });
  });

  it("names the purpose in the password question of an extraction", () => {
    renderInPage(<ArchivePasswordDialog />);
    act(() => void archivePasswords.getState().ask({ name: "bundle.zip", wrong: false, purpose: "extract" }));
    expect(screen.getByText("The archive is encrypted. Enter its password to extract the items.")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Extract" })).toBeTruthy();
  });
});
