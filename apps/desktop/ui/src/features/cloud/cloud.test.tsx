import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { MockHost } from "../../bridge/mockHost";
import type { CloudAction } from "../../ipc/generated/records";
import { resetProvidersStore } from "../../providers";
import { notices } from "../../services/notices";
import { invokeCloudAction, isShareAction, useCloudActions } from "./cloudActions";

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
