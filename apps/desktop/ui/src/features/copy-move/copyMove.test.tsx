import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { runFeatureAction } from "../../actions/features";
import type { BrowserTab } from "../../model/tab";
import { MockHost } from "../../bridge/mockHost";
import { addMessages } from "../../i18n/translate";
import { useBrowserStore } from "../../stores/browserStore";
import { useUiStore } from "../../stores/uiStore";
import { renderInPage } from "../../test/render";
import { giveElementsASize } from "../../test/viewport";
import { job } from "../operations/testJobs";
import { useOperationsStore } from "../operations/operationsStore";
import { copyMoveMessages } from "./messages";
import { CopyMoveDialog } from "./CopyMoveDialog";
import { ChooseFolderButton, FolderField, copyMoveFeature, withFolderLine } from ".";
import { useState } from "react";

addMessages(copyMoveMessages);
giveElementsASize();

const initialBrowser = useBrowserStore.getState();
const initialOperations = useOperationsStore.getState();
const flush = () => act(async () => await new Promise((resolve) => setTimeout(resolve, 0)));

let host: MockHost;
beforeEach(() => {
  useBrowserStore.setState(
    {
      ...initialBrowser,
      platform: "linux",
      home: "/home/u",
      roots: [{ path: "/", label: "Computer" }] as never,
      recents: [{ path: "/srv/share", name: "share", kind: "folder", accessedAtMs: 1 }],
    },
    true,
  );
  useOperationsStore.setState(initialOperations, true);
  host = new MockHost()
    .install()
    .on("get_operation_history", () => ({}))
    .on("list_child_folders", (args) => (args.path === "/home/u" ? [{ name: "Backup", path: "/home/u/Backup" }] : []))
    .on("start_operation", (args) => job({ ...(args.request as object) }));
});
afterEach(() => {
  act(() => useUiStore.getState().closeCopyMoveTo());
  MockHost.uninstall();
});

describe("the copy-to and move-to dialog", () => {
  it("opens for the Move to… action and starts one operation into the folder chosen in the tree", async () => {
    renderInPage(<CopyMoveDialog />);
    const tab = { entries: [], selection: ["/home/u/a.txt", "/home/u/b.txt"], location: { provider: "local", path: "/home/u" } } as unknown as BrowserTab;
    act(() =>
      runFeatureAction(
        copyMoveFeature.actions!.find((action) => action.id === "tool.moveTo")!,
        tab,
      ),
    );
    await flush();
    const dialog = screen.getByRole("dialog", { name: "Move to…" });
    const move = within(dialog).getByRole("button", { name: "Move" });
    expect((move as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(within(dialog).getByRole("button", { name: "Expand Home" }));
    await flush();
    fireEvent.click(within(dialog).getByRole("treeitem", { name: "Backup" }));
    expect((within(dialog).getByRole("textbox", { name: "Folder" }) as HTMLInputElement).value).toBe("/home/u/Backup");
    fireEvent.click(move);
    await flush();
    expect(host.callsOf("start_operation").map((call) => call.args.request)).toEqual([
      expect.objectContaining({ kind: "move", sources: ["/home/u/a.txt", "/home/u/b.txt"], destination: "/home/u/Backup" }),
    ]);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("copies into a recent folder or a typed path, trimmed", async () => {
    renderInPage(<CopyMoveDialog />);
    act(() => useUiStore.getState().openCopyMoveTo(["/home/u/a.txt"], "copy"));
    const dialog = screen.getByRole("dialog", { name: "Copy to…" });
    fireEvent.click(within(dialog).getByRole("button", { name: "share" }));
    expect((within(dialog).getByRole("textbox", { name: "Folder" }) as HTMLInputElement).value).toBe("/srv/share");
    fireEvent.change(within(dialog).getByRole("textbox", { name: "Folder" }), { target: { value: "  /tmp/out  " } });
    fireEvent.click(within(dialog).getByRole("button", { name: "Copy" }));
    await flush();
    expect(host.callsOf("start_operation").map((call) => call.args.request)).toEqual([expect.objectContaining({ kind: "copy", destination: "/tmp/out" })]);
  });

  it("stays open for another folder when the operation cannot start", async () => {
    host.on("start_operation", () => Promise.reject({ code: "NOT_FOUND", message: "The destination folder could not be found.", retryable: false }));
    renderInPage(<CopyMoveDialog />);
    act(() => useUiStore.getState().openCopyMoveTo(["/home/u/a.txt"], "copy"));
    fireEvent.change(screen.getByRole("textbox", { name: "Folder" }), { target: { value: "/nowhere" } });
    fireEvent.click(screen.getByRole("button", { name: "Copy" }));
    await flush();
    expect(host.callsOf("start_operation")).toHaveLength(1);
    expect(screen.getByRole("dialog", { name: "Copy to…" })).toBeTruthy();
  });
});

describe("the folder chooser beside a folder field", () => {
  function Field() {
    const [folder, setFolder] = useState("/home/u");
    const [lines, setLines] = useState("/srv\n");
    return (
      <>
        <FolderField label="Destination" value={folder} onChange={setFolder} />
        <ChooseFolderButton start="" label="Folders to scan" onChoose={(path) => setLines(withFolderLine(lines, path))} />
        <output data-testid="lines">{lines}</output>
      </>
    );
  }

  it("puts the folder chosen in the tree or the recents into the field, or adds it as a line", async () => {
    renderInPage(<Field />);
    fireEvent.click(screen.getByTitle("Choose a folder for Destination"));
    let chooser = screen.getByRole("dialog", { name: "Destination" });
    expect((within(chooser).getByRole("textbox", { name: "Folder" }) as HTMLInputElement).value).toBe("/home/u");
    fireEvent.click(within(chooser).getByRole("button", { name: "Expand Home" }));
    await flush();
    fireEvent.click(within(chooser).getByRole("treeitem", { name: "Backup" }));
    fireEvent.click(within(chooser).getByRole("button", { name: "Choose folder" }));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect((screen.getByRole("textbox", { name: "Destination" }) as HTMLInputElement).value).toBe("/home/u/Backup");

    fireEvent.click(screen.getByTitle("Choose a folder for Folders to scan"));
    chooser = screen.getByRole("dialog", { name: "Folders to scan" });
    fireEvent.click(within(chooser).getByRole("button", { name: /share/ }));
    fireEvent.click(within(chooser).getByRole("button", { name: "Choose folder" }));
    expect(screen.getByTestId("lines").textContent).toBe("/srv\n/srv/share");

    // Cancel keeps what the field held.
    fireEvent.click(screen.getByTitle("Choose a folder for Destination"));
    fireEvent.click(within(screen.getByRole("dialog", { name: "Destination" })).getByRole("button", { name: "Cancel" }));
    expect((screen.getByRole("textbox", { name: "Destination" }) as HTMLInputElement).value).toBe("/home/u/Backup");
  });

  it.each([
    ["", "/a", "/a"],
    ["/srv", "/a", "/srv\n/a"],
    ["/srv\n\n  ", "/a", "/srv\n/a"],
  ])("adds a folder line to %j", (lines, folder, expected) => {
    expect(withFolderLine(lines, folder)).toBe(expected);
  });
});
