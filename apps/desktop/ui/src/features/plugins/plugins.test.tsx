import { act, fireEvent, screen, within } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { MockHost } from "../../bridge/mockHost";
import { addMessages } from "../../i18n/translate";
import type { InstalledPlugin, PluginListing, PluginRunResult } from "../../ipc/generated/records";
import { localLocation } from "../../model/locations";
import { makeTab } from "../../model/tab";
import { defaultViewPrefs } from "../../model/viewPrefs";
import { useBrowserStore } from "../../stores/browserStore";
import { useNotificationStore } from "../../stores/notificationStore";
import { renderInPage } from "../../test/render";
import { pluginsMessages } from "./messages";
import { actionOutput } from "./pluginRules";
import { PluginsPage } from "./PluginsPage";

addMessages(pluginsMessages);
const initialBrowser = useBrowserStore.getState();
const settled = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));

function plugin(id: string, patch: Partial<InstalledPlugin["manifest"]> = {}, valid = true): InstalledPlugin {
  return {
    pluginDir: `/c/plugins/${id}`,
    manifest: {
      apiVersion: 1,
      id,
      name: `Plugin ${id}`,
      version: "1.0.0",
      permissions: [],
      enabled: true,
      actions: [{ id: "act", name: `Act ${id}`, runtime: "node", entry: "a.mjs", args: ["{path}"], confirm: true, readOnly: true }],
      previewProviders: [{ id: "v", name: "Notes", extensions: [".a", ".b"], runtime: "node", entry: "v.mjs", args: [] }],
      columnProviders: [],
      archiveProviders: [],
      ...patch,
    },
    valid,
    ...(valid ? {} : { error: "action 'act': The item or folder could not be found." }),
  };
}

function listing(plugins: InstalledPlugin[]): PluginListing {
  return { apiVersion: 1, pluginsDir: "/c/plugins", plugins, permissions: [] };
}

function result(path: string, stdout: string, stderr = ""): PluginRunResult {
  return { path, success: true, timedOut: false, exitCode: 0, stdout, stderr, durationMs: 1 };
}

function select(paths: string[], active: string | null = null) {
  const tab = { ...makeTab({ location: localLocation("/w") }, defaultViewPrefs(null)), selection: paths, activeId: active };
  useBrowserStore.setState({ ...initialBrowser, tabs: [tab], activeTabId: tab.id, initialized: true }, true);
}

beforeEach(() => {
  useNotificationStore.getState().clear();
  select([]);
});

describe("the output of an action", () => {
  it("names each item first and keeps errors below its output", () => {
    expect(actionOutput([result("/a", "one"), result("/b", "two", "warn"), result("/c", "")])).toBe("/a\none\n\n/b\ntwo\nwarn\n\n/c\n");
  });
});

describe("the Plugins page", () => {
  it("shows the empty listing with the API line", async () => {
    new MockHost().install().on("list_plugins", () => listing([]));
    renderInPage(<PluginsPage />);
    await settled();
    expect(screen.getByText(/No plugins installed yet/)).toBeTruthy();
    expect(screen.getByText("Plugin API v1 · /c/plugins")).toBeTruthy();
  });

  it("disables the runs of a broken or switched-off plugin and shows why", async () => {
    new MockHost().install().on("list_plugins", () => listing([plugin("broken", {}, false), plugin("off", { enabled: false }), plugin("on")]));
    renderInPage(<PluginsPage />);
    await settled();
    const buttons = (id: string) => within(screen.getByTestId(`plugin-${id}`)).getAllByRole("button", { name: /Run|Test/ });
    for (const id of ["broken", "off"]) for (const button of buttons(id)) expect((button as HTMLButtonElement).disabled).toBe(true);
    for (const button of buttons("on")) expect((button as HTMLButtonElement).disabled).toBe(false);
    expect(screen.getByText("action 'act': The item or folder could not be found.")).toBeTruthy();
    expect(screen.getAllByText("Permissions: none declared")).toHaveLength(3);
  });

  it("asks for a target before running and calls nothing", async () => {
    const host = new MockHost().install().on("list_plugins", () => listing([plugin("on")]));
    renderInPage(<PluginsPage />);
    await settled();
    fireEvent.click(screen.getByRole("button", { name: "Run" }));
    await settled();
    expect(screen.getByText("Select a file in a folder first so the plugin has a target path.")).toBeTruthy();
    expect(host.calls.map((call) => call.command)).not.toContain("run_plugin_action");
  });

  it("runs one thing at a time and fills the output block", async () => {
    let finish: (value: unknown) => void = () => {};
    const host = new MockHost()
      .install()
      .on("list_plugins", () => listing([plugin("one"), plugin("two")]))
      .on("run_plugin_action", () => new Promise((resolve) => (finish = resolve)));
    select(["/w/a", "/w/b", "/w/c"]);
    const pushed = vi.spyOn(useNotificationStore.getState(), "push");
    renderInPage(<PluginsPage />);
    await settled();
    fireEvent.click(within(screen.getByTestId("plugin-one")).getByRole("button", { name: "Run" }));
    await settled();
    for (const button of screen.getAllByRole("button", { name: /Run|Test/ })) expect((button as HTMLButtonElement).disabled).toBe(true);
    expect(host.calls.find((call) => call.command === "run_plugin_action")?.args).toEqual({
      pluginId: "one",
      actionId: "act",
      paths: ["/w/a", "/w/b", "/w/c"],
    });

    finish({ pluginId: "one", actionId: "act", actionName: "Act one", launched: 3, results: [result("/w/a", "A"), result("/w/b", "B"), result("/w/c", "C")] });
    await settled();
    expect(screen.getByTestId("plugin-output").textContent).toBe("/w/a\nA\n\n/w/b\nB\n\n/w/c\nC");
    expect(pushed).toHaveBeenCalledWith({ title: "Ran plugin action Act one", tone: "success", durationMs: 2400 });
    for (const button of screen.getAllByRole("button", { name: /Run|Test/ })) expect((button as HTMLButtonElement).disabled).toBe(false);
  });

  it("shows a provider's output and a failure's message", async () => {
    new MockHost()
      .install()
      .on("list_plugins", () => listing([plugin("on")]))
      .on("run_plugin_provider", () => ({ pluginId: "on", kind: "preview", providerId: "v", output: "line one\nline two", invocation: result("/w/a", "") }))
      .on("remove_plugin", () => {
        throw { code: "INVALID_INPUT", message: "Invalid plugin folder.", retryable: false };
      });
    select([], "/w/a");
    renderInPage(<PluginsPage />);
    await settled();
    fireEvent.click(screen.getByRole("button", { name: "Test" }));
    await settled();
    expect(screen.getByTestId("plugin-output").textContent).toBe("line one\nline two");
    fireEvent.click(screen.getByRole("button", { name: "Remove" }));
    await settled();
    expect(screen.getByText("Invalid plugin folder.")).toBeTruthy();
  });
});
