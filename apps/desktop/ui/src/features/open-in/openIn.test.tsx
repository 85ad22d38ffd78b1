import { act, fireEvent, screen, within } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { MockHost } from "../../bridge/mockHost";
import type { EditorInfo, TerminalInfo } from "../../ipc/generated/records";
import { notices } from "../../services/notices";
import { usePlatformStore } from "../../stores/platformStore";
import { useUiStore } from "../../stores/uiStore";
import { renderInContextMenu } from "../../test/render";
import { OpenInSubmenus } from "./OpenInSubmenus";

const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
const terminal = (id: string, name: string, available: boolean, preferred = false): TerminalInfo => ({ id, name, kind: id, available, preferred });
const editor = (id: string, name: string, available: boolean): EditorInfo => ({ id, name, command: id, available });

async function openSubmenu(label: string, lists: { terminals: TerminalInfo[] | "fails"; editors: EditorInfo[] }) {
  const host = new MockHost()
    .install()
    .on("log_frontend_error", () => null)
    .on("list_editors", () => lists.editors);
  if (lists.terminals === "fails") host.fail("list_terminals", "no terminals");
  else host.on("list_terminals", () => lists.terminals);
  usePlatformStore.setState({ terminals: [], editors: [] });
  renderInContextMenu(<OpenInSubmenus terminalPath="/d/a.txt" editorPaths={["/d/a.txt", "/d/b.txt"]} />);
  fireEvent.contextMenu(screen.getByTestId("area"));
  fireEvent.keyDown(screen.getByRole("menuitem", { name: label }), { key: "ArrowRight" });
  await settle();
  return { host, submenu: screen.getByTestId(label === "Open in Terminal" ? "terminal-submenu" : "editor-submenu") };
}

/** The submenu as lines: "# " for the heading, "—" for separators, "(off)" for disabled entries. */
const lines = (submenu: HTMLElement) =>
  [...submenu.children].map((node) => {
    const role = node.getAttribute("role");
    if (role === "separator") return "—";
    if (role === "menuitem") return `${node.textContent}${node.getAttribute("aria-disabled") === "true" ? " (off)" : ""}`;
    return `# ${node.textContent}`;
  });

const WITH_PROGRAMS = {
  terminals: [terminal("gnome-terminal", "GNOME Terminal", true, true), terminal("konsole", "Konsole", false), terminal("xterm", "XTerm", true)],
  editors: [editor("vscode", "Visual Studio Code", false), editor("zed", "Zed", true)],
};

describe("the terminal and editor submenus", () => {
  it.each<[string, Parameters<typeof openSubmenu>[1], string[]]>([
    ["Open in Terminal", WITH_PROGRAMS, ["# Choose a terminal", "GNOME TerminalPreferred", "XTerm", "—", "Terminal & editor settings…"]],
    ["Open in Editor / IDE", WITH_PROGRAMS, ["# Choose an editor", "Zed", "—", "Terminal & editor settings…"]],
    ["Open in Terminal", { terminals: "fails", editors: [] }, ["# Choose a terminal", "No terminal detected (off)", "—", "Terminal & editor settings…"]],
    [
      "Open in Editor / IDE",
      { terminals: [], editors: [editor("zed", "Zed", false)] },
      ["# Choose an editor", "No code editor detected (off)", "—", "Terminal & editor settings…"],
    ],
  ])("%s lists the detected programs read on opening (%#)", async (label, lists, expected) => {
    const { host, submenu } = await openSubmenu(label, lists);
    expect(lines(submenu)).toEqual(expected);
    expect([host.callsOf("list_terminals").length, host.callsOf("list_editors").length]).toEqual([1, 1]);
  });

  it("opens the terminal in the item's place and the editor on every path, and reports a failure", async () => {
    const failure = { code: "NOT_FOUND", message: "No supported terminal was found.", retryable: false };
    const { host, submenu } = await openSubmenu("Open in Terminal", WITH_PROGRAMS);
    host.fail("open_in_terminal", failure).on("open_in_editor", () => null);
    fireEvent.click(within(submenu).getByRole("menuitem", { name: "XTerm" }));
    await settle();
    expect(host.callsOf("open_in_terminal").map((call) => call.args)).toEqual([{ path: "/d/a.txt", overrideId: "xterm" }]);
    expect(notices.getState().notifications.map((notice) => notice.description)).toEqual(["No supported terminal was found. (NOT_FOUND)"]);

    fireEvent.contextMenu(screen.getByTestId("area"));
    fireEvent.keyDown(screen.getByRole("menuitem", { name: "Open in Editor / IDE" }), { key: "ArrowRight" });
    await settle();
    fireEvent.click(within(screen.getByTestId("editor-submenu")).getByRole("menuitem", { name: "Zed" }));
    await settle();
    expect(host.callsOf("open_in_editor").map((call) => call.args)).toEqual([{ paths: ["/d/a.txt", "/d/b.txt"], editorId: "zed" }]);
  });

  it("opens the settings on the integrations page", async () => {
    const { submenu } = await openSubmenu("Open in Terminal", WITH_PROGRAMS);
    fireEvent.click(within(submenu).getByRole("menuitem", { name: "Terminal & editor settings…" }));
    expect(useUiStore.getState()).toMatchObject({ settingsOpen: true, settingsSection: "integrations" });
    act(() => useUiStore.getState().closeSettings());
  });
});
