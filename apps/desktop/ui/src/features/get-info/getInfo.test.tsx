import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { registeredAction } from "../../actions/registry";
import { MockHost } from "../../bridge/mockHost";
import type { FileInfo } from "../../ipc/generated/records";
import { useUiStore } from "../../stores/uiStore";
import { renderInPage } from "../../test/render";
import { modeText, parseMode } from "./fileInfoRows";
import { GetInfoDialog } from "./GetInfoDialog";

const settled = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));

function record(path: string, fields: Partial<FileInfo> = {}): FileInfo {
  return {
    path,
    name: path.slice(path.lastIndexOf("/") + 1),
    kind: "file",
    kindLabel: "Text Document",
    location: path.slice(0, path.lastIndexOf("/")),
    size: 5010,
    sizeOnDisk: 8192,
    modifiedMs: Date.UTC(2026, 0, 2, 3, 4),
    attributes: { readOnly: false, hidden: false, system: false, archive: true, executable: false, mode: 0o644, owner: "ann", group: "staff" },
    identity: { key: "ntfs:00000801:0000000000000002", volumeId: "00000801", fileId: "0000000000000002" },
    tags: [],
    portableSyncEnabled: false,
    portableMetadataPresent: false,
    ...fields,
  };
}

let host: MockHost;
let answers: Record<string, FileInfo>;

beforeEach(() => {
  useUiStore.setState({ getInfoPaths: null });
  answers = {};
  host = new MockHost().install();
  host.on("get_file_info", (args) => (args.paths as string[]).map((path) => answers[path] ?? record(path)));
  host.on("update_file_attributes", (args) => {
    const { path, patch } = args as { path: string; patch: Record<string, unknown> };
    const current = answers[path];
    const changes = Object.fromEntries(Object.entries(patch).filter(([, value]) => value !== null));
    answers[path] = { ...current, attributes: { ...current.attributes, ...changes } };
    return answers[path].attributes;
  });
});

afterEach(() => MockHost.uninstall());

describe("the Get Info panel", () => {
  it("opens for the properties action on the chosen items, else the folder asked on", async () => {
    renderInPage(<GetInfoDialog />);
    const run = registeredAction("properties")!.run;
    run({ tabId: "t", paths: [], folder: "/d" });
    expect(useUiStore.getState().getInfoPaths).toEqual(["/d"]);
    act(() => useUiStore.getState().closeGetInfo());
    run({ tabId: "t", paths: ["/d/a", "/d/b"] });
    expect(useUiStore.getState().getInfoPaths).toEqual(["/d/a", "/d/b"]);
  });

  it("shows a file's sizes, times, tags, comments and metadata", async () => {
    answers["/d/notes.txt"] = record("/d/notes.txt", {
      tags: [{ id: "red", name: "Red", color: "#ff0000", builtin: true, count: 0 }],
      comments: "read me",
      metadata: {
        encoding: "UTF-8",
        details: [
          { label: "Kind", value: "Text Document" },
          { label: "Encoding", value: "UTF-8" },
          { label: "Lines", value: "12" },
        ],
      },
      portableSyncEnabled: true,
      portableMetadataPresent: true,
    });
    renderInPage(<GetInfoDialog />);
    act(() => useUiStore.getState().openGetInfo(["/d/notes.txt"]));
    await settled();
    const panel = screen.getByRole("article", { name: "notes.txt" });
    expect(screen.getByRole("dialog", { name: "notes.txt Info" })).toBeTruthy();
    expect(within(panel).getByText("4.89 kB (5,010 bytes)")).toBeTruthy();
    expect(within(panel).getByText("8 kB (8,192 bytes)")).toBeTruthy();
    expect(within(panel).getByText("/d")).toBeTruthy();
    expect(within(panel).getByText("Red")).toBeTruthy();
    expect(within(panel).getByText("read me")).toBeTruthy();
    expect(within(panel).getByText("Tags and comments travel with this item.")).toBeTruthy();
    expect(within(panel).getByText("UTF-8")).toBeTruthy();
    expect(within(panel).getByText("Lines")).toBeTruthy();
    expect(within(panel).getAllByText("Text Document")).toHaveLength(1);
  });

  it("shows a customised folder's count and label, without a file's switches", async () => {
    answers["/d/photos"] = record("/d/photos", {
      kind: "folder",
      kindLabel: "File folder",
      itemCount: 1,
      folderCustomization: { color: "#00ff00", label: "Holiday" },
    });
    renderInPage(<GetInfoDialog />);
    act(() => useUiStore.getState().openGetInfo(["/d/photos"]));
    await settled();
    expect(screen.getByText("1 item")).toBeTruthy();
    expect(screen.getByText("Holiday")).toBeTruthy();
    expect(screen.queryByRole("switch", { name: "Executable" })).toBeNull();
  });

  it("mounts the shortcut section for a broken symbolic link, whose attributes cannot change", async () => {
    answers["/d/gone"] = record("/d/gone", {
      kind: "symlink",
      kindLabel: "File",
      link: {
        path: "/d/gone",
        name: "gone",
        kind: "symlink",
        targetKind: "missing",
        targetDisplay: "Missing target",
        broken: true,
        loopDetected: false,
        editable: false,
      },
    });
    renderInPage(<GetInfoDialog />);
    act(() => useUiStore.getState().openGetInfo(["/d/gone"]));
    await settled();
    expect(screen.getByText("Broken")).toBeTruthy();
    expect(screen.getByRole("switch", { name: "Read-only" }).hasAttribute("disabled")).toBe(true);
  });

  it("changes an attribute and the mode, reading the item again after each", async () => {
    answers["/d/run.sh"] = record("/d/run.sh");
    renderInPage(<GetInfoDialog />);
    act(() => useUiStore.getState().openGetInfo(["/d/run.sh"]));
    await settled();
    fireEvent.click(screen.getByRole("switch", { name: "Executable" }));
    await settled();
    expect(host.callsOf("update_file_attributes").at(-1)?.args).toMatchObject({ path: "/d/run.sh", patch: { executable: true, readOnly: null } });
    expect(screen.getByRole("switch", { name: "Executable" }).getAttribute("aria-checked")).toBe("true");

    fireEvent.change(screen.getByLabelText("Permissions"), { target: { value: "9" } });
    fireEvent.click(screen.getByRole("button", { name: "Apply" }));
    expect(screen.getByText("Permissions are octal digits, at most 7777.")).toBeTruthy();
    fireEvent.change(screen.getByLabelText("Permissions"), { target: { value: "0755" } });
    fireEvent.click(screen.getByRole("button", { name: "Apply" }));
    await settled();
    expect(host.callsOf("update_file_attributes").at(-1)?.args).toMatchObject({ patch: { mode: 0o755 } });
    expect(host.callsOf("get_file_info")).toHaveLength(3);
  });

  it("shows the call's error", async () => {
    host.on("get_file_info", () => Promise.reject({ code: "NOT_FOUND", message: "The item was not found.", retryable: false, location: "/d/x" }));
    renderInPage(<GetInfoDialog />);
    act(() => useUiStore.getState().openGetInfo(["/d/x"]));
    await settled();
    expect(screen.getByText("The item was not found.")).toBeTruthy();
  });
});

describe("permission texts", () => {
  it.each([
    ["644", 0o644],
    [" 0755 ", 0o755],
    ["7777", 0o7777],
    ["8", null],
    ["17777", null],
    ["", null],
  ])("reads %j as %s", (text, bits) => expect(parseMode(text)).toBe(bits));
  it("writes four digits", () => expect(modeText(0o644)).toBe("0644"));
});
