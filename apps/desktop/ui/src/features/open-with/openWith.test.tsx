import { act, cleanup, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { MockHost } from "../../bridge/mockHost";
import type { OpenWithApp } from "../../ipc/generated/records";
import { notices } from "../../services/notices";
import { useUiStore } from "../../stores/uiStore";
import { renderInContextMenu, renderInPage } from "../../test/render";
import { OpenWithDialog } from "./OpenWithDialog";
import { OpenWithSubmenu } from "./OpenWithSubmenu";

const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
const app = (id: string, name: string, isDefault = false): OpenWithApp => ({ id, name, isDefault });
const DEFAULT = app("default", "Default app", true);
const notFound = { code: "NOT_FOUND", message: "The item could not be found.", retryable: false };

function host(apps: OpenWithApp[] | "fails") {
  const mock = new MockHost().install().on("log_frontend_error", () => null);
  return apps === "fails" ? mock.fail("open_with_apps", notFound) : mock.on("open_with_apps", () => apps);
}

async function openSubmenu(path: string) {
  renderInContextMenu(<OpenWithSubmenu path={path} />);
  fireEvent.contextMenu(screen.getByTestId("area"));
  await settle();
  fireEvent.keyDown(screen.getByRole("menuitem", { name: "Open With" }), { key: "ArrowRight" });
  await settle();
  return screen.getByTestId("open-with-submenu");
}

/** The submenu as lines, "—" for separators. */
const shown = (submenu: HTMLElement) =>
  [...submenu.querySelectorAll('[role="menuitem"], [role="separator"]')].map((node) => (node.getAttribute("role") === "separator" ? "—" : node.textContent));

afterEach(() => useUiStore.setState({ openWithPath: null }));

describe("the Open With submenu", () => {
  it.each<[string, OpenWithApp[] | "fails", string[]]>([
    [
      "marks the default",
      [DEFAULT, app("exe:gedit", "gedit"), app("prog:org.x.Viewer", "Viewer")],
      ["Default app ✓", "gedit", "Viewer", "—", "Choose Another App…"],
    ],
    ["leaves the system chooser out", [DEFAULT, app("openas", "Choose…"), app("exe:vim", "vim")], ["Default app ✓", "vim", "—", "Choose Another App…"]],
    ["offers the dialog alone for no programs", [], ["Choose Another App…"]],
    ["offers the dialog alone when the list fails", "fails", ["Choose Another App…"]],
  ])("%s", async (_, apps, lines) => {
    const mock = host(apps);
    expect(shown(await openSubmenu("/d/notes.txt"))).toEqual(lines);
    expect(mock.callsOf("open_with_apps").map((call) => call.args)).toEqual([{ path: "/d/notes.txt" }]);
  });

  it("opens with the chosen program, and falls back to the dialog without a notice when that fails", async () => {
    const mock = host([DEFAULT, app("exe:gedit", "gedit")]).on("open_with_app", () => null);
    fireEvent.click(within(await openSubmenu("/d/a.txt")).getByRole("menuitem", { name: "gedit" }));
    await settle();
    expect(mock.callsOf("open_with_app").map((call) => call.args)).toEqual([{ path: "/d/a.txt", appId: "exe:gedit" }]);
    expect(useUiStore.getState().openWithPath).toBeNull();

    cleanup();
    mock.fail("open_with_app", { code: "INTERNAL", message: "Could not launch", retryable: false });
    fireEvent.click(within(await openSubmenu("/d/b.txt")).getByRole("menuitem", { name: "Default app ✓" }));
    await settle();
    expect(useUiStore.getState().openWithPath).toBe("/d/b.txt");
    expect(notices.getState().notifications).toEqual([]);
  });

  it("opens the dialog from Choose Another App…", async () => {
    host([DEFAULT]);
    fireEvent.click(within(await openSubmenu("/d/c.txt")).getByRole("menuitem", { name: "Choose Another App…" }));
    expect(useUiStore.getState().openWithPath).toBe("/d/c.txt");
  });
});

describe("the Open With dialog", () => {
  async function openDialog(path: string) {
    renderInPage(<OpenWithDialog />);
    act(() => useUiStore.getState().openOpenWith(path));
    await settle();
    return screen.getByTestId("open-with-dialog");
  }

  it("names the item, lists the programs with the default marked, and closes once one opens it", async () => {
    const mock = host([DEFAULT, app("exe:gedit", "gedit")]).on("open_with_app", () => null);
    const dialog = await openDialog("/d/x/report.txt/");
    expect(screen.getByText('Choose an application to open "report.txt".')).toBeTruthy();
    expect(
      within(dialog)
        .getAllByRole("button")
        .map((button) => button.textContent),
    ).toEqual(["Default appDefault", "gedit", "Other…"]);
    fireEvent.click(within(dialog).getByRole("button", { name: "gedit" }));
    await settle();
    expect(mock.callsOf("open_with_app").map((call) => call.args)).toEqual([{ path: "/d/x/report.txt/", appId: "exe:gedit" }]);
    expect(useUiStore.getState().openWithPath).toBeNull();
  });

  it("says when there are no programs, and shows a failure under the list, the chooser's included", async () => {
    host([]);
    expect(within(await openDialog("/d/a.bin")).getByText("No registered applications were found for this file type.")).toBeTruthy();
    act(() => useUiStore.getState().closeOpenWith());
    cleanup();

    const unsupported = { code: "PROVIDER_UNSUPPORTED", message: "This platform has no app chooser.", retryable: false };
    host([DEFAULT, app("openas", "Choose…")]).fail("open_with_chooser", unsupported);
    const dialog = await openDialog("/d/b.txt");
    fireEvent.click(within(dialog).getByRole("button", { name: "Choose…" }));
    await settle();
    expect(within(dialog).getByRole("alert").textContent).toBe("This platform has no app chooser.");
    expect(useUiStore.getState().openWithPath).toBe("/d/b.txt");
  });

  it("opens with a typed program only once one is typed, trimmed, and shows its failure", async () => {
    const missing = { code: "NOT_FOUND", message: "The selected program was not found.", retryable: false };
    const mock = host([DEFAULT]).fail("open_with_program", missing);
    const dialog = await openDialog("/d/c.txt");
    fireEvent.click(within(dialog).getByRole("button", { name: "Other…" }));
    const field = within(dialog).getByPlaceholderText("Path to an executable program");
    const open = within(dialog).getByRole("button", { name: "Open" });
    fireEvent.change(field, { target: { value: "   " } });
    expect(open.hasAttribute("disabled")).toBe(true);
    fireEvent.change(field, { target: { value: "  /usr/bin/nope " } });
    fireEvent.submit(field);
    await settle();
    expect(mock.callsOf("open_with_program").map((call) => call.args)).toEqual([{ program: "/usr/bin/nope", path: "/d/c.txt" }]);
    expect(within(dialog).getByRole("alert").textContent).toBe("The selected program was not found.");
    fireEvent.click(within(dialog).getByRole("button", { name: "Cancel" }));
    expect(within(dialog).queryByPlaceholderText("Path to an executable program")).toBeNull();
  });
});
