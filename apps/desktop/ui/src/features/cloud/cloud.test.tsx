import { act, render, renderHook, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { MockHost } from "../../bridge/mockHost";
import type { CloudAction, CloudFileStatus, CloudRoot } from "../../ipc/generated/records";
import type { ListingEntry } from "../../model/entry";
import { testEntry } from "../../model/testEntry";
import { resetProvidersStore, useProvidersStore } from "../../providers";
import { notices } from "../../services/notices";
import { useBrowserStore } from "../../stores/browserStore";
import { DropdownMenu } from "../../ui/Menu";
import { invokeCloudAction, isShareAction, useCloudActions } from "./cloudActions";
import { CloudShareEntries } from "./CloudShareEntries";
import { CloudOpenMarks } from "./openMarks";

const action = (fields: Partial<CloudAction>): CloudAction => ({ id: "x", label: "X", kind: "shell", ...fields });

let host: MockHost;
beforeEach(() => {
  resetProvidersStore();
  notices.getState().clear();
  host = new MockHost()
    .install()
    .on("invoke_shell_context_menu", () => null)
    .on("get_cloud_file_status", () => ({}))
    .on("open_external_url", () => null);
});
afterEach(() => MockHost.uninstall());

describe("cloud actions", () => {
  it("runs each kind through its command and does nothing for one without its command id or target", async () => {
    const cases: [Partial<CloudAction>, string | null][] = [
      [{ kind: "shell", commandId: 7 }, "invoke_shell_context_menu"],
      [{ kind: "shell" }, null],
      [{ kind: "open-web", target: "https://www.dropbox.com/home" }, "open_external_url"],
      [{ kind: "open-web" }, null],
      [{ kind: "open-folder" }, null],
      [{ kind: "other", target: "x" }, null],
    ];
    for (const [fields, command] of cases) {
      host.calls.length = 0;
      expect(await invokeCloudAction(["/s/a.txt"], action(fields)), JSON.stringify(fields)).toBe(true);
      expect(host.calls.map((call) => call.command).filter((name) => name !== "get_cloud_file_status")).toEqual(command ? [command] : []);
    }
  });

  it("shows a refused link host as an error toast and answers false", async () => {
    host.fail("open_external_url", { code: "INVALID_INPUT", message: "This link host is not on the allowed list.", retryable: false });
    expect(await invokeCloudAction(["/s/a"], action({ kind: "open-web", target: "https://evil.example" }))).toBe(false);
    expect(notices.getState().notifications.map((n) => n.description)).toEqual(["This link host is not on the allowed list. (INVALID_INPUT)"]);
  });

  it("tells the share-type actions", () => {
    const labels: [Partial<CloudAction>, boolean][] = [
      [{ label: "Share" }, true],
      [{ label: "Copy  link" }, true],
      [{ label: "copylink" }, true],
      [{ label: "Version history" }, false],
      [{ label: "Teilen", id: "copy-link" }, true],
    ];
    for (const [fields, share] of labels) expect(isShareAction(action(fields)), JSON.stringify(fields)).toBe(share);
  });

  it("drops an answer that arrives after a newer request started", async () => {
    const answers: ((actions: CloudAction[]) => void)[] = [];
    host.on("get_cloud_actions", () => new Promise((resolve) => answers.push(resolve)));
    const { result, rerender } = renderHook(({ paths }) => useCloudActions(paths, true), { initialProps: { paths: ["/s/a"] } });
    rerender({ paths: ["/s/b"] });
    await act(async () => {
      answers[1]([action({ id: "new", label: "New" })]);
      answers[0]([action({ id: "old", label: "Old" })]);
      await Promise.resolve();
    });
    expect(result.current.actions.map((item) => item.id)).toEqual(["new"]);
    expect(result.current.loading).toBe(false);
    const disabled = renderHook(() => useCloudActions(["/s/a"], false));
    expect(disabled.result.current).toMatchObject({ actions: [], loading: false, error: null });
  });
});

const status = (path: string, fields: Partial<CloudFileStatus>): CloudFileStatus => ({
  path,
  cloud: true,
  onlineOnly: false,
  alwaysKeep: false,
  availability: "available",
  attributes: [],
  ...fields,
});

describe("opening an online-only file", () => {
  const settle = () => act(() => vi.advanceTimersByTimeAsync(0));
  beforeEach(() => {
    vi.useFakeTimers();
    host.on("open_item", () => null).on("get_recents", () => []);
  });
  afterEach(() => vi.useRealTimers());

  it.each([
    ["an online-only status", testEntry("a.docx"), true, true],
    ["a cloud-only item", testEntry("a.docx", { kind: "cloud-placeholder" }), true, true],
    ["a file on this device", testEntry("b.docx"), false, true],
    ["an online-only status, the open refused", testEntry("a.docx"), true, false],
  ] as [string, ListingEntry, boolean, boolean][])("marks %s as downloading while it opens", async (_, entry, marked, opens) => {
    useProvidersStore.setState({ cloudStatus: { "/d/a.docx": status("/d/a.docx", { onlineOnly: true, availability: "online-only" }) } });
    if (!opens) host.fail("open_item", { code: "ACCESS_DENIED", message: "Access is denied.", retryable: false });
    const marks = render(<CloudOpenMarks />);
    const opening = useBrowserStore.getState().openEntry("tab-1", entry);
    expect(useProvidersStore.getState().hydratingPaths).toEqual(marked ? [entry.id] : []);
    await act(() => opening);
    // A refused open takes the mark away at once; otherwise it lasts its moment.
    expect(useProvidersStore.getState().hydratingPaths).toEqual(marked && opens ? [entry.id] : []);
    expect(notices.getState().notifications.map((notice) => notice.title)).toEqual(opens ? [] : ["Could not open this item"]);
    await act(() => vi.advanceTimersByTimeAsync(1500));
    await settle();
    expect(useProvidersStore.getState().hydratingPaths).toEqual([]);
    marks.unmount();
    expect(useBrowserStore.getState().openMarker).toBeNull();
  });
});

describe("the Share menus' cloud entries", () => {
  const root: CloudRoot = { id: "dropbox", provider: "dropbox", label: "Dropbox", path: "/d", source: "detected", exists: true, hidden: false } as CloudRoot;
  const shareMenu = (paths: string[], shown?: boolean) =>
    render(
      <DropdownMenu.Root open>
        <DropdownMenu.Trigger>Share</DropdownMenu.Trigger>
        <DropdownMenu.Content>
          <CloudShareEntries paths={paths} menu="dropdown" shown={shown} />
        </DropdownMenu.Content>
      </DropdownMenu.Root>,
    );
  const settled = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));

  it.each([
    ["outside every root", ["/elsewhere/a.txt"], undefined, [], null],
    ["inside a root, without share actions", ["/d/a.txt"], undefined, [action({ id: "open-folder", label: "Open provider folder", target: "/d" })], []],
    ["the context menu's item outside the cloud", ["/d/a.txt"], false, [action({ id: "share", label: "Share", commandId: 3 })], null],
    [
      "inside a root, with share actions",
      ["/d/a.txt"],
      undefined,
      [
        action({ id: "share", label: "Share", commandId: 3 }),
        action({ id: "link", label: "Copy link" }),
        action({ id: "v", label: "Version history", commandId: 4 }),
      ],
      [
        ["Share", false],
        ["Copy link", true],
      ],
    ],
  ] as [string, string[], boolean | undefined, CloudAction[], [string, boolean][] | null][])("%s", async (_, paths, shown, actions, items) => {
    useProvidersStore.setState({ cloudRoots: [root] });
    host.on("get_cloud_actions", () => actions);
    shareMenu(paths, shown);
    await settled();
    expect(screen.queryByText("Cloud provider") !== null).toBe(items !== null);
    if (items === null) return expect(host.calls.some((call) => call.command === "get_cloud_actions")).toBe(false);
    const unavailable = screen.queryByText("No provider share or copy-link action is available for this selection.");
    expect(unavailable !== null).toBe(items.length === 0);
    const shownItems = screen.queryAllByRole("menuitem").filter((item) => item.textContent !== unavailable?.textContent);
    expect(shownItems.map((item) => [item.textContent, item.hasAttribute("data-disabled")])).toEqual(items);
  });
});
