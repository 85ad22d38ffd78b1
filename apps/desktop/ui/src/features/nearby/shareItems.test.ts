import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { MockHost } from "../../bridge/mockHost";
import { notices } from "../../services/notices";
import { shareItems } from "./shareItems";

let host: MockHost;
beforeEach(() => {
  notices.getState().clear();
  host = new MockHost().install();
});
afterEach(() => MockHost.uninstall());

const shown = () => notices.getState().notifications.map(({ title, description, tone, durationMs }) => ({ title, description, tone, durationMs }));

describe("Share with OS", () => {
  it.each([
    [
      "shows the detail for 3 s when nothing was shared",
      { shared: false, method: "portal-email", detail: "No email program." },
      [{ title: "No email program.", description: undefined, tone: "info", durationMs: 3000 }],
    ],
    ["stays quiet when the desktop opened its sharing", { shared: true, method: "portal-email", detail: "Opened the composer." }, []],
    ["stays quiet when nothing was shared and nothing said", { shared: false, method: "portal-email" }, []],
  ])("%s", async (_, answer, expected) => {
    host.on("share_items", () => answer);
    await shareItems(["/d/a.txt"]);
    expect(host.callsOf("share_items").map((call) => call.args)).toEqual([{ paths: ["/d/a.txt"] }]);
    expect(shown()).toEqual(expected);
  });

  it("turns a refusal into an error notice", async () => {
    host.on("share_items", () => Promise.reject({ code: "PROVIDER_UNSUPPORTED", message: "Sharing is not available.", retryable: false }));
    await shareItems(["/d/a.txt"]);
    expect(shown()).toEqual([expect.objectContaining({ tone: "danger", description: "Sharing is not available. (PROVIDER_UNSUPPORTED)" })]);
  });
});
