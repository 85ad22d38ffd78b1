import { act, fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { installFeatures } from "../../app/features";
import { MockHost } from "../../bridge/mockHost";
import { notices } from "../../services/notices";
import { renderInPage } from "../../test/render";
import { LibrariesSection, PortableDevicesSection } from ".";

const flush = () => act(async () => await new Promise((resolve) => setTimeout(resolve, 0)));
const PHONE = { id: "portable:mtp://phone/", name: "Phone", kind: "mtp", detail: "MTP device", path: "mtp://phone/", canBrowse: true };

let host: MockHost;
let uninstall: () => void;
beforeEach(() => {
  uninstall = installFeatures();
  notices.getState().clear();
  host = new MockHost().install().on("open_portable_device", () => null);
});
afterEach(() => {
  uninstall();
  MockHost.uninstall();
});

describe("the Providers panel's Libraries and devices", () => {
  it("shows the empty texts without libraries or devices", () => {
    renderInPage(
      <>
        <LibrariesSection libraries={[]} />
        <PortableDevicesSection devices={[]} />
      </>,
    );
    expect(screen.getByText("No Windows Libraries were found (this feature is Windows-only).")).toBeTruthy();
    expect(screen.getByText("No connected portable devices were found.")).toBeTruthy();
  });

  it("opens a device in the system file manager with a success notice, and shows a refusal as an error", async () => {
    renderInPage(<PortableDevicesSection devices={[PHONE]} />);
    expect(screen.getByText("MTP device · mtp://phone/")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Open in system file manager" }));
    await flush();
    expect(host.callsOf("open_portable_device")[0].args).toEqual({ path: "mtp://phone/" });
    expect(notices.getState().notifications.map((n) => [n.title, n.tone, n.durationMs])).toEqual([
      ["Opened Phone in the system file manager", "success", 2200],
    ]);
    host.fail("open_portable_device", { code: "INVALID_INPUT", message: "Invalid portable device path.", retryable: false });
    fireEvent.click(screen.getByRole("button", { name: "Open in system file manager" }));
    await flush();
    expect(notices.getState().notifications.at(-1)?.description).toBe("Invalid portable device path. (INVALID_INPUT)");
  });
});
