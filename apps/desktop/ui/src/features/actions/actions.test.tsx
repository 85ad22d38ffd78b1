import { act, fireEvent, screen, within } from "@testing-library/react";
import { beforeEach, describe, expect, it } from "vitest";
import type { CustomActionDefinition, CustomActionList, Settings } from "../../ipc/generated/records";
import { useNotificationStore } from "../../stores/notificationStore";
import { useUiStore } from "../../stores/uiStore";
import { renderInPage } from "../../test/render";
import { SettingsDialog } from "../settings/SettingsDialog";
import { defaultSettings, lastUpdate, settingsHost } from "../settings/testSettings";
import { ActionDialogs } from "./ActionDialogs";
import { QuickLookActions } from "./QuickLookActions";
import { addedActions, argumentLines, emptyAction, needsConfirmation, newActionId, savedActions } from "./actionRules";
import { useActionsStore } from "./actionsStore";

const settled = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));

function definition(id: string, patch: Partial<CustomActionDefinition> = {}): CustomActionDefinition {
  return { ...emptyAction(id), name: `Action ${id}`, command: "tool", args: ["{path}"], ...patch };
}

const BUILTINS: CustomActionList["builtins"] = [
  { id: "builtin:open-terminal", name: "Open in Terminal", description: "t", available: true },
  { id: "builtin:open-vscode", name: "Open in VS Code", description: "v", available: false, unavailableReason: "not here" },
  { id: "builtin:sha256", name: "Calculate SHA-256", description: "s", available: true },
];

function withActions(actions: CustomActionDefinition[], confirm = true): Settings {
  const settings = defaultSettings();
  settings.actions.customActions = actions;
  settings.actions.confirmExternalActions = confirm;
  return settings;
}

/** A host with the settings and the action commands; runs are recorded. */
function actionsHost(settings: Settings) {
  const backend = settingsHost(settings);
  backend.host
    .on("list_custom_actions", () => ({ actions: structuredClone(backend.state.stored.actions.customActions), builtins: BUILTINS }))
    .on("run_custom_action", (args) =>
      args.actionId === "builtin:sha256"
        ? {
            actionId: "builtin:sha256",
            actionName: "Calculate SHA-256",
            kind: "hashes",
            launched: 0,
            hashes: [{ path: "/w/a.txt", name: "a.txt", sha256: "ab".repeat(32), size: 3 }],
          }
        : { actionId: args.actionId, actionName: "x", kind: "launched", launched: 1 },
    );
  return backend;
}

beforeEach(() => {
  useActionsStore.setState({ catalog: null, loaded: false, loading: false, error: null, lastHashResult: null, pendingConfirm: null, importReview: null });
  useNotificationStore.getState().clear();
  useUiStore.getState().closeSettings();
});

describe("the rules", () => {
  it.each([
    [false, true, true],
    [false, undefined, true],
    [false, false, false],
    [true, false, true],
    [true, true, true],
  ])("an action asking %s with the setting %s asks: %s", (own, setting, asks) => {
    expect(needsConfirmation({ confirmBeforeRun: own }, setting)).toBe(asks);
  });

  it("makes new ids in the documented form", () => {
    expect(newActionId(36 ** 3, () => 0)).toBe("action-1000-000");
    expect(newActionId(35, () => 0.99999)).toBe("action-z-zzz");
    expect(newActionId(0, () => 1.5 / 46656)).toBe("action-0-001");
  });

  it("keeps only the non-blank argument lines, untrimmed", () => {
    expect(argumentLines("{path}\n\n  \n --x \r\nlast")).toEqual(["{path}", " --x ", "last"]);
  });

  it("saves trimmed fields, refuses blanks and a taken id, replaces an edited action in place", () => {
    const stored = [definition("a"), definition("b")];
    expect(savedActions(stored, { ...definition("n"), name: "  " }, null)).toEqual({ refusal: "missing" });
    expect(savedActions(stored, { ...definition("n"), command: "" }, null)).toEqual({ refusal: "missing" });
    expect(savedActions(stored, definition("b"), null)).toEqual({ refusal: "duplicateId" });
    const added = savedActions(stored, { ...definition("n"), name: " N ", command: " c ", workingDirectory: " {dir} " }, null);
    expect(added).toEqual({ actions: [...stored, { ...definition("n"), name: "N", command: "c", workingDirectory: "{dir}" }] });
    const edited = savedActions(stored, { ...definition("a"), name: "Renamed" }, "a");
    expect(edited).toEqual({ actions: [{ ...definition("a"), name: "Renamed" }, stored[1]] });
  });

  it("tells which actions an import added", () => {
    expect(addedActions([definition("a")], [definition("a"), definition("b"), definition("c")]).map((a) => a.id)).toEqual(["b", "c"]);
  });
});

describe("running", () => {
  it("asks before a custom action, runs built-ins at once, and shows checksums", async () => {
    const { host } = actionsHost(withActions([definition("a", { shellMode: true })], false));
    renderInPage(<ActionDialogs />);
    await act(() => useActionsStore.getState().requestRunAction("builtin:sha256", ["/w/a.txt", "/w/sub"]));
    expect(host.callsOf("run_custom_action")).toHaveLength(1);
    const hashes = screen.getByRole("dialog", { name: "SHA-256 checksums" });
    expect(within(hashes).getByText("1 file(s) hashed without modifying them.")).toBeTruthy();
    expect(within(hashes).getByText("ab".repeat(32))).toBeTruthy();
    fireEvent.click(within(hashes).getByRole("button", { name: "Close" }));
    expect(useActionsStore.getState().lastHashResult).toBeNull();

    // The setting is off; the action itself is not asking: it runs at once.
    await act(() => useActionsStore.getState().requestRunAction("a", ["/w/a.txt"]));
    expect(host.callsOf("run_custom_action")).toHaveLength(2);
  });

  it("with the setting on, every custom action waits for Run; Cancel runs nothing", async () => {
    const { host } = actionsHost(withActions([definition("a", { shellMode: true })]));
    renderInPage(<ActionDialogs />);
    await act(() => useActionsStore.getState().requestRunAction("a", ["/w/a.txt", "/w/b.txt"]));
    const ask = screen.getByRole("dialog", { name: "Run “Action a”?" });
    expect(within(ask).getByText("This will run an external action on 2 selected item(s).")).toBeTruthy();
    expect(within(ask).getByText("Explicit shell mode")).toBeTruthy();
    fireEvent.click(within(ask).getByRole("button", { name: "Cancel" }));
    expect(host.callsOf("run_custom_action")).toHaveLength(0);

    await act(() => useActionsStore.getState().requestRunAction("a", ["/w/a.txt"]));
    fireEvent.click(screen.getByRole("button", { name: "Run" }));
    await settled();
    expect(host.callsOf("run_custom_action").map((call) => call.args)).toEqual([{ actionId: "a", paths: ["/w/a.txt"] }]);
  });

  it("runs nothing without a selection or while an import is in review", async () => {
    const { host } = actionsHost(withActions([definition("a")], false));
    await act(() => useActionsStore.getState().requestRunAction("builtin:sha256", []));
    act(() => useActionsStore.getState().reviewImport([definition("a")]));
    await act(() => useActionsStore.getState().requestRunAction("a", ["/w/a.txt"]));
    expect(host.callsOf("run_custom_action")).toHaveLength(0);
  });
});

describe("Quick Look", () => {
  const group = (buttons: React.ReactNode) => <div data-testid="group">{buttons}</div>;
  const button = (name: string) => screen.getByRole<HTMLButtonElement>("button", { name });

  it("offers the built-ins, then the user's actions, each run on the shown item alone", async () => {
    const { host } = actionsHost(withActions([definition("a")], false));
    renderInPage(<QuickLookActions path="/w/a.txt" missing={false} group={group} />);
    await settled();
    expect(screen.getAllByRole("button").map((b) => b.textContent)).toEqual(["Open in Terminal", "Open in VS Code", "Calculate SHA-256", "Action a"]);
    expect(button("Open in VS Code").disabled).toBe(true);
    fireEvent.click(button("Action a"));
    await settled();
    expect(host.callsOf("run_custom_action").map((call) => call.args)).toEqual([{ actionId: "a", paths: ["/w/a.txt"] }]);
  });

  it("disables every button for a missing item", async () => {
    actionsHost(withActions([definition("a")], false));
    renderInPage(<QuickLookActions path="/w/gone.txt" missing group={group} />);
    await settled();
    expect(screen.getAllByRole<HTMLButtonElement>("button").every((b) => b.disabled)).toBe(true);
  });
});

describe("Settings > Actions", () => {
  function openActions(settings: Settings) {
    const backend = actionsHost(settings);
    renderInPage(
      <>
        <SettingsDialog />
        <ActionDialogs />
      </>,
    );
    act(() => useUiStore.getState().openSettings("actions"));
    return { ...backend, page: screen.getByTestId("settings-page") };
  }

  it("adds an action from the editor with its non-blank argument lines", async () => {
    const { host, page } = openActions(withActions([]));
    expect(within(page).getByText("No custom actions yet. Add one below.")).toBeTruthy();
    fireEvent.click(within(page).getByRole("button", { name: "Add action" }));
    const editor = within(page).getByTestId("action-editor");
    fireEvent.click(within(editor).getByRole("button", { name: "Save" }));
    expect(within(editor).getByRole("alert").textContent).toBe("Enter a name and a command.");
    fireEvent.change(within(editor).getByLabelText("Name"), { target: { value: " Compare " } });
    fireEvent.change(within(editor).getByLabelText("Command / executable"), { target: { value: "meld" } });
    fireEvent.change(within(editor).getByLabelText("Arguments (one template per line)"), { target: { value: "{paths}\n\n --x " } });
    fireEvent.click(within(editor).getByLabelText("Explicit shell mode (runs through cmd.exe / /bin/sh)"));
    expect(within(editor).getByText("Explicit shell mode")).toBeTruthy();
    fireEvent.click(within(editor).getByRole("button", { name: "Save" }));
    await settled();
    const stored = lastUpdate(host)?.actions.customActions ?? [];
    expect(stored).toHaveLength(1);
    expect(stored[0]).toMatchObject({ name: "Compare", command: "meld", args: ["{paths}", " --x "], shellMode: true, icon: "" });
    expect(stored[0].id).toMatch(/^action-[0-9a-z]+-[0-9a-z]{3}$/);
    expect(within(page).queryByTestId("action-editor")).toBeNull();
    expect(within(page).getByTestId("custom-action-row").textContent).toContain("meld {paths}  --x ");
  });

  it("deletes only after the second Delete", async () => {
    const { host, page } = openActions(withActions([definition("a")]));
    fireEvent.click(within(page).getByRole("button", { name: "Delete" }));
    expect(host.callsOf("update_settings")).toHaveLength(0);
    fireEvent.click(within(page).getByRole("button", { name: "Delete" }));
    await settled();
    expect(lastUpdate(host)?.actions.customActions).toEqual([]);
  });

  it("an import that adds actions opens the review, and removing them restores the list", async () => {
    const kept = definition("kept");
    const { host, state, page } = openActions(withActions([kept]));
    host.on("import_custom_actions", () => {
      state.stored.actions.customActions.push(definition("new", { shellMode: true, command: "sh", args: ["-c", "{path}"] }));
      return { path: "/c/tervane-actions.json", imported: 1, skipped: 0, total: 2 };
    });
    fireEvent.click(within(page).getByRole("button", { name: "Import actions" }));
    await settled();
    await settled();
    const review = screen.getByRole("dialog", { name: "Imported actions" });
    expect(within(review).getByText("Action new")).toBeTruthy();
    expect(within(review).getByText("sh -c {path}")).toBeTruthy();
    expect(within(review).getByText("Shell mode")).toBeTruthy();
    fireEvent.click(within(review).getByRole("button", { name: "Remove imported actions" }));
    await settled();
    expect(lastUpdate(host)?.actions.customActions).toEqual([kept]);
    expect(screen.queryByRole("dialog", { name: "Imported actions" })).toBeNull();
  });
});
