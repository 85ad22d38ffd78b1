import { act, fireEvent, screen, within } from "@testing-library/react";
import { beforeEach, describe, expect, it } from "vitest";
import { MockHost } from "../../bridge/mockHost";
import type { BrowserTab } from "../../model/tab";
import { useBrowserStore } from "../../stores/browserStore";
import { useUiStore } from "../../stores/uiStore";
import { renderInPage } from "../../test/render";
import { PowerToolsDialog } from "./PowerToolsDialog";
import { chunkBytesOf, manifestBeside, minSizeOf, partList, pathList, prefillsOf } from "./toolInputs";

const tabOf = (provider: string, path: string, selection: string[], activeId: string | null = null) =>
  ({ id: "t1", location: { provider, path, display: path }, selection, activeId }) as unknown as BrowserTab;

const settled = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
const field = (name: string) => screen.getByLabelText(name) as HTMLInputElement;
const type = (name: string, value: string) => fireEvent.change(field(name), { target: { value } });
const click = (name: string) => fireEvent.click(screen.getByRole("button", { name }));
const argsOf = (command: string) => host.callsOf(command).map((call) => call.args);

let host: MockHost;

function openOn(tab: BrowserTab, toolTab?: string) {
  useBrowserStore.setState({ tabs: [tab], activeTabId: tab.id, platform: "linux" });
  renderInPage(<PowerToolsDialog />);
  act(() => (toolTab ? useUiStore.getState().openPowerTools(toolTab) : useUiStore.getState().openPowerTools()));
}

beforeEach(() => {
  useUiStore.setState({ powerToolsOpen: false, powerToolsTab: "duplicates" });
  host = new MockHost().install();
  host.on("list_power_undo", () => []);
  host.on("list_tags", () => []);
});

describe("the power tools inputs", () => {
  it.each([
    [
      "a local tab with two selected",
      tabOf("local", "/d", ["/d/sub/", "/d/a.txt"]),
      { currentFolder: "/d", selectedPaths: ["/d/sub/", "/d/a.txt"], firstFile: "/d/a.txt" },
    ],
    ["a local tab with only a focused item", tabOf("local", "/d", [], "/d/b.txt"), { currentFolder: "/d", selectedPaths: ["/d/b.txt"], firstFile: "/d/b.txt" }],
    ["a local tab with nothing chosen", tabOf("local", "/d", []), { currentFolder: "/d", selectedPaths: [], firstFile: "/d" }],
    ["a network tab", tabOf("network", "smb://host/share", []), { currentFolder: "", selectedPaths: [], firstFile: "" }],
    [
      "an archive tab with a folder selected",
      tabOf("archive", "/d/x.zip", ["/d/x.zip/in/"]),
      { currentFolder: "", selectedPaths: ["/d/x.zip/in/"], firstFile: "" },
    ],
  ])("prefills from %s", (_, tab, expected) => {
    expect(prefillsOf(tab)).toEqual(expected);
  });

  it.each([
    ["/x.txt", "linux", "/checksums.sha256"],
    ["/d/a.txt", "linux", "/d/checksums.sha256"],
    ["C:\\x.txt", "windows", "C:\\checksums.sha256"],
    ["C:\\d\\a.txt", "windows", "C:\\d\\checksums.sha256"],
    [undefined, "linux", ""],
  ])("writes the manifest beside %s on %s", (path, platform, expected) => {
    expect(manifestBeside(path, platform)).toBe(expected);
  });

  it("reads path lists, part lists and numbers", () => {
    expect(pathList(" /a \n\n/b\r\n  ")).toEqual(["/a", "/b"]);
    expect(partList("p.part001, p.part002\np.part003,")).toEqual(["p.part001", "p.part002", "p.part003"]);
    expect(["1.5", "10", "abc", "0", ""].map(chunkBytesOf)).toEqual([1572864, 10485760, 1048576, 1048576, 1048576]);
    expect(["2.6", "-4", "x", "0"].map(minSizeOf)).toEqual([3, 0, 0, 0]);
  });
});

describe("the power tools dialog", () => {
  it("opens on the requested tab, fetches the undo list and keeps Undo last off while it is empty", async () => {
    openOn(tabOf("local", "/d", []), "checksums");
    await settled();
    expect(screen.getByRole("tab", { name: "Checksums", selected: true })).toBeTruthy();
    expect(argsOf("list_power_undo")).toHaveLength(1);
    expect((screen.getByRole("button", { name: "Undo last" }) as HTMLButtonElement).disabled).toBe(true);
    expect(screen.getByRole("tablist", { name: "Power tool" })).toBeTruthy();
  });

  it("leaves the folder fields empty on a network location and holds the local folder otherwise", async () => {
    openOn(tabOf("network", "smb://host/share", []));
    expect(field("Folders to scan").value).toBe("");
    act(() => useUiStore.getState().closePowerTools());
    const local = tabOf("local", "/d", ["/d/a.txt", "/d/b.txt"]);
    act(() => useBrowserStore.setState({ tabs: [local], activeTabId: local.id }));
    act(() => useUiStore.getState().openPowerTools("checksums"));
    expect(field("File paths (one per line)").value).toBe("/d/a.txt\n/d/b.txt");
    expect(field("Write manifest path").value).toBe("/d/checksums.sha256");
  });

  it("sends the duplicate scan as typed and shows an empty result with three of five warnings", async () => {
    host.on("find_duplicates", () => ({
      groups: [],
      scannedFiles: 12,
      hashedFiles: 0,
      scannedBytes: 0,
      reclaimableBytes: 0,
      symlinksSkipped: 0,
      truncated: false,
      warnings: ["w1", "w2", "w3", "w4", "w5"],
    }));
    openOn(tabOf("local", "/d", []));
    click("Find duplicates");
    await settled();
    type("Minimum size (bytes)", "2.6");
    fireEvent.click(screen.getByLabelText("Include hidden files"));
    click("Find duplicates");
    await settled();
    expect(argsOf("find_duplicates")).toEqual([
      { request: { roots: ["/d"], minSize: 1, includeHidden: false, maxFiles: 200000, maxDepth: 32 } },
      { request: { roots: ["/d"], minSize: 3, includeHidden: true, maxFiles: 200000, maxDepth: 32 } },
    ]);
    expect(screen.getByText("No duplicate files were found.")).toBeTruthy();
    expect(screen.getByText("0 duplicate group(s) · 12 scanned · 0 bytes reclaimable")).toBeTruthy();
    expect(screen.getByText("w1 w2 w3")).toBeTruthy();

    type("Folders to scan", " \n ");
    click("Find duplicates");
    await settled();
    expect(within(screen.getByTestId("power-tools-dialog")).getByRole("alert").textContent).toBe("Enter at least one folder to scan.");
    expect(argsOf("find_duplicates")).toHaveLength(2);
  });

  it("splits by the chunk size in bytes, joins with no digest as null, and fetches the undo list after each", async () => {
    host.on("split_file", () => ({
      originalPath: "/d/a.bin",
      parts: [{ index: 1, path: "/d/a.bin.part001", size: 3 }],
      totalSize: 3,
      sha256: "ab",
      undoId: "u",
    }));
    host.on("join_files", () => ({ path: "/d/out.bin", size: 3, sha256: "cd", partsJoined: 1, undoId: "v" }));
    openOn(tabOf("local", "/d", ["/d/sub/", "/d/a.bin"]), "splitjoin");
    await settled();
    expect(field("File path").value).toBe("/d/a.bin");
    type("Chunk size (MB)", "1.5");
    click("Split");
    await settled();
    expect(argsOf("split_file")).toEqual([{ request: { path: "/d/a.bin", chunkSize: 1572864, outputDir: "", overwrite: false } }]);
    expect(screen.getByText("/d/a.bin.part001 — 3 bytes")).toBeTruthy();

    type("Part files (comma or newline separated)", "/d/a.bin.part001");
    type("Output path", " /d/out.bin ");
    click("Join");
    await settled();
    expect(argsOf("join_files")).toEqual([
      { request: { parts: ["/d/a.bin.part001"], outputPath: "/d/out.bin", overwrite: false, expectedSha256: null, deleteParts: false } },
    ]);
    expect(argsOf("list_power_undo")).toHaveLength(3);
  });

  it("sends one request for a double click and discards a tab's state when another is shown", async () => {
    let finish: (value: unknown) => void = () => undefined;
    host.on("compare_folders", () => new Promise((resolve) => (finish = resolve)));
    openOn(tabOf("local", "/d", []), "compare");
    type("Right folder", "/e");
    click("Compare");
    click("Compare");
    expect(argsOf("compare_folders")).toEqual([{ request: { left: "/d", right: "/e", compareContent: true, includeHidden: false, maxEntries: 200000 } }]);
    await act(async () =>
      finish({
        left: "/d",
        right: "/e",
        entries: [{ relativePath: "x", kind: "file", state: "typeMismatch", suggestedAction: "review" }],
        same: 0,
        leftOnly: 0,
        rightOnly: 0,
        different: 0,
        typeMismatch: 1,
        truncated: false,
        warnings: [],
      }),
    );
    expect(screen.getByText("0 same · 0 left only · 0 right only · 0 different")).toBeTruthy();
    expect(screen.getByText("Type mismatch")).toBeTruthy();
    expect(screen.getByText("Review manually")).toBeTruthy();

    fireEvent.mouseDown(screen.getByRole("tab", { name: "Disk usage" }));
    fireEvent.mouseDown(screen.getByRole("tab", { name: "Compare folders" }));
    expect(field("Right folder").value).toBe("");
    expect(screen.queryByText("Type mismatch")).toBeNull();
  });

  it("keeps secure delete behind its confirmation and shows the back end's disclaimer", async () => {
    host.on("secure_delete_paths", () => ({
      deleted: ["/d/a.txt"],
      bytesOverwritten: 5,
      failures: [{ path: "/d/b.txt", error: "Not a regular file." }],
      disclaimer: "Back-end words.",
    }));
    openOn(tabOf("local", "/d", ["/d/a.txt", "/d/b.txt"]), "secure");
    expect(screen.getByText(/^Overwriting file contents before unlinking is best-effort only\./)).toBeTruthy();
    const button = screen.getByRole("button", { name: "Securely delete" }) as HTMLButtonElement;
    expect(button.disabled).toBe(true);
    fireEvent.click(screen.getByLabelText(/^I understand/));
    fireEvent.click(button);
    await settled();
    expect(argsOf("secure_delete_paths")).toEqual([{ paths: ["/d/a.txt", "/d/b.txt"] }]);
    expect(screen.getByText("1 file(s) deleted · 5 bytes overwritten")).toBeTruthy();
    expect(screen.getByText("/d/b.txt: Not a regular file.")).toBeTruthy();
    expect(screen.getByText("Back-end words.")).toBeTruthy();
    expect(screen.getByTestId("announcer-polite").textContent).toBe("Securely deleted 1 file(s)");
  });

  it("verifies a checksum with the trimmed value and reports a blank one", async () => {
    host.on("compute_checksums", () => [{ path: "/d/a.txt", name: "a.txt", size: 1, kind: "file", crc32: "", sha256: "", error: "Denied." }]);
    host.on("verify_checksum", (args) => ({ path: args.path, expected: args.expected, algorithm: "CRC32", actual: "x", matches: false, size: 1 }));
    openOn(tabOf("local", "/d", ["/d/a.txt"]), "checksums");
    click("Verify selected file");
    await settled();
    expect(screen.getByText("Enter an expected checksum.")).toBeTruthy();
    click("Compute checksums");
    await settled();
    expect(screen.getAllByText("Denied.")).toHaveLength(2);
    type("Expected checksum", " 0badc0de ");
    click("Verify selected file");
    await settled();
    expect(argsOf("verify_checksum")).toEqual([{ path: "/d/a.txt", expected: "0badc0de" }]);
    expect(screen.getByText("Checksum does not match (CRC32)")).toBeTruthy();
  });

  it("undoes the newest record of a fresh list, or says there is nothing to undo", async () => {
    const records = [{ id: "u2", label: "Split file" }];
    host.on("list_power_undo", () => [...records]);
    host.on("undo_power_action", () => (records.splice(0, 1), { id: "u2", kind: "split", restored: 1, message: "Undid Split file" }));
    openOn(tabOf("local", "/d", []));
    await settled();
    click("Undo last");
    await settled();
    expect(argsOf("undo_power_action")).toEqual([{ undoId: "u2" }]);
    expect(screen.getByTestId("announcer-polite").textContent).toBe("Undid Split file");
    expect((screen.getByRole("button", { name: "Undo last" }) as HTMLButtonElement).disabled).toBe(true);

    // A record fetched when the dialog opened may be gone by the click: the fresh list decides.
    records.push({ id: "u1", label: "Join files" });
    act(() => useUiStore.getState().closePowerTools());
    act(() => useUiStore.getState().openPowerTools());
    await settled();
    records.splice(0);
    click("Undo last");
    await settled();
    expect(argsOf("undo_power_action")).toHaveLength(1);
    expect(within(screen.getByTestId("power-tools-dialog")).getByText("Nothing to undo.")).toBeTruthy();
  });
});
