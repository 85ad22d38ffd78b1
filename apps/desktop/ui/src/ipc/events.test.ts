import { describe, expect, it, vi } from "vitest";
import { MockHost } from "../bridge/mockHost";
import { listenEvent, subscribeEvent } from "./events";

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("events", () => {
  it("delivers payloads until unlistened, and tells the host to stop", async () => {
    const host = new MockHost().install();
    const seen: unknown[] = [];
    const unlisten = await listenEvent<{ id: string }>("operation-updated", (job) => seen.push(job), "win-3");
    expect(host.callsOf("plugin:event|listen")[0].args).toMatchObject({ event: "operation-updated", target: "win-3" });
    host.emit("operation-updated", { id: "a" });
    unlisten();
    host.emit("operation-updated", { id: "b" });
    expect(seen).toEqual([{ id: "a" }]);
    expect(host.listenerCount("operation-updated")).toBe(0);
  });

  it("releases a subscription whose owner went away before the host answered", async () => {
    const host = new MockHost().install();
    const dispose = subscribeEvent("index-updated", () => undefined);
    dispose();
    await flush();
    expect(host.callsOf("plugin:event|unlisten")).toHaveLength(1);
    expect(host.listenerCount("index-updated")).toBe(0);
  });

  it("logs a failed subscription once, and subscribes to nothing outside the shell", async () => {
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const host = new MockHost().install().fail("plugin:event|listen", "event plugin refused");
    await expect(listenEvent("cli-open", () => undefined)).resolves.toBeTypeOf("function");
    await expect(listenEvent("cli-open", () => undefined)).resolves.toBeTypeOf("function");
    expect(consoleError).toHaveBeenCalledTimes(1);
    expect(host.callsOf("log_frontend_error")).toHaveLength(1);
    expect(host.callsOf("log_frontend_error")[0].args).toMatchObject({
      report: { source: "events", context: "listen cli-open" },
    });
    consoleError.mockRestore();
    MockHost.uninstall();
    const release = await listenEvent("cli-open", () => undefined);
    expect(() => release()).not.toThrow();
  });
});
