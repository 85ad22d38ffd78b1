import { act, fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { MockHost } from "../../bridge/mockHost";
import type { CloudRoot, FileInfo } from "../../ipc/generated/records";
import type { ListingEntry } from "../../model/entry";
import type { BrowserTab } from "../../model/tab";
import { testEntry } from "../../model/testEntry";
import { resetProvidersStore, useProvidersStore } from "../../providers";
import { renderInPage } from "../../test/render";
import { previews } from "../preview";
import { DetailsPane } from "./DetailsPane";

// Past the pane's pause before it reads an item's information.
const settled = () => act(() => new Promise((resolve) => setTimeout(resolve, 200)));
const tabOf = (provider: string, entries: ListingEntry[], selection: string[]) =>
  ({ id: "t", location: { provider, path: "/d", display: "/d" }, entries, selection }) as unknown as BrowserTab;
const info = (path: string): FileInfo =>
  ({ path, name: path.slice(3), kind: "file", kindLabel: "PNG image", location: "/d", size: 2048, sizeOnDisk: 4096 }) as FileInfo;
const initialPreviews = previews.getState();

let host: MockHost;
beforeEach(() => {
  resetProvidersStore();
  previews.setState(initialPreviews, true);
  host = new MockHost()
    .install()
    .on("get_file_info", (args) => (args.paths as string[]).map(info))
    .on("get_cloud_file_status", () => ({}))
    .on("get_cloud_actions", () => [])
    .on("rotate_image", (args) => ({
      path: args.path,
      originalPath: args.path,
      undoId: "u1",
      width: 2,
      height: 3,
      format: "png",
      bytesWritten: 9,
      mode: "overwrite",
      direction: args.direction,
    }));
});
afterEach(() => MockHost.uninstall());

describe("the details pane", () => {
  it.each([
    [[], "Select an item to see its details."],
    [["/d/a.png", "/d/b.png"], "2 items selected"],
  ])("tells what to select (%j)", (selection, text) => {
    renderInPage(<DetailsPane tab={tabOf("local", [testEntry("a.png"), testEntry("b.png")], selection)} />);
    expect(screen.getByTestId("details-empty").textContent).toBe(text);
  });

  it.each([
    ["an image in a folder", "local", "photo.png", true, true],
    ["an image in a tag view", "tag", "photo.jpg", true, true],
    ["an image among search results", "search", "photo.png", true, false],
    ["a text file", "local", "notes.txt", false, false],
  ])("shows the information and the rotation of %s", async (_, provider, name, rotation, enabled) => {
    const entry = testEntry(name);
    renderInPage(<DetailsPane tab={tabOf(provider, [entry], [entry.id])} />);
    await settled();
    expect(screen.getByText("PNG image", { selector: "dd" })).toBeTruthy();
    expect(screen.queryByTestId("details-rotation") !== null).toBe(rotation);
    if (!rotation) return;
    const right = screen.getByTestId("details-rotate-right") as HTMLButtonElement;
    expect(right.disabled).toBe(!enabled);
    expect(screen.queryByTestId("details-undo-rotate")).toBeNull();
    if (!enabled) return;
    fireEvent.click(right);
    await settled();
    expect(host.calls.filter((call) => call.command === "rotate_image").map((call) => call.args)).toEqual([
      { path: entry.id, direction: "right", mode: "overwrite" },
    ]);
    expect(screen.getByTestId("details-undo-rotate")).toBeTruthy();
  });

  it("shows the cloud section of an item in a cloud root, reading the information again after an action ran", async () => {
    const root = { id: "dropbox", provider: "dropbox", label: "Dropbox", path: "/d", source: "detected", exists: true, hidden: false } as CloudRoot;
    useProvidersStore.setState({ cloudRoots: [root] });
    host.on("get_cloud_actions", () => [{ id: "open-folder", label: "Open provider folder", kind: "open-folder" }]);
    const entry = testEntry("report.pdf");
    renderInPage(<DetailsPane tab={tabOf("local", [entry], [entry.id])} />);
    await settled();
    expect(screen.getByTestId("cloud-status").textContent).toContain("Dropbox");
    const reads = () => host.calls.filter((call) => call.command === "get_file_info").length;
    const before = reads();
    fireEvent.click(screen.getByRole("button", { name: "Open provider folder" }));
    await settled();
    await settled();
    expect(reads()).toBe(before + 1);
  });
});

describe("a folder's size in the details pane", () => {
  const folder = { ...testEntry("photos"), kind: "folder" as const };
  it.each([
    ["a measured size", () => ({ [folder.id]: 5010 }), "4.89 kB (5,010 bytes)"],
    ["an answer that is not a number", () => ({ [folder.id]: "many" }), "2 kB (2,048 bytes)"],
    ["a failure", () => Promise.reject({ code: "INTERNAL", message: "no" }), "2 kB (2,048 bytes)"],
  ])("asks for the selected folder's size once and shows %s", async (_, answer, shown) => {
    host.on("calculate_folder_sizes", answer);
    renderInPage(<DetailsPane tab={tabOf("local", [folder], [folder.id])} />);
    await settled();
    const calls = host.callsOf("calculate_folder_sizes");
    expect(calls).toHaveLength(1);
    expect(calls[0].args.paths).toEqual([folder.id]);
    expect(calls[0].args.requestId).toMatch(/^details-size-\d+$/);
    const size = screen.getByText("Size", { selector: "dt" }).nextElementSibling;
    expect(size?.textContent).toBe(shown);
    expect(screen.queryByText("no")).toBeNull();
  });
});
