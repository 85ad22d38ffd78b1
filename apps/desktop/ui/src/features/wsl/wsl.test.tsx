import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { featureActionsIn } from "../../actions/features";
import { installFeatures } from "../../app/features";
import { LocationsSection } from "../../chrome/sidebar/PlacesSections";
import { MockHost } from "../../bridge/mockHost";
import type { PlatformCapabilities, WslStatus } from "../../ipc/generated/records";
import type { BrowserTab } from "../../model/tab";
import { resetProvidersStore } from "../../providers";
import { usePlatformStore } from "../../stores/platformStore";
import { renderInPage } from "../../test/render";
import { WslComputerSection, WslProvidersSection, waitsOnWsl } from ".";

const UBUNTU = "\\\\wsl.localhost\\Ubuntu";
const STATUS: WslStatus = {
  available: true,
  source: "wsl",
  distros: [
    { name: "Ubuntu", isDefault: true, state: "Running", version: 2, windowsPath: UBUNTU, linuxPath: "/" },
    { name: "Alpine", isDefault: false, state: "Stopped", windowsPath: "\\\\wsl$\\Alpine", linuxPath: "/" },
  ],
};

const persona = (supportsWsl: boolean) =>
  usePlatformStore.setState({
    capabilities: { platform: supportsWsl ? "windows" : "linux", supportsWsl } as PlatformCapabilities,
    wsl: supportsWsl ? STATUS : null,
    wslLoading: false,
  });

const flush = () => act(async () => await new Promise((resolve) => setTimeout(resolve, 0)));

let host: MockHost;
let uninstall: () => void;
beforeEach(() => {
  uninstall = installFeatures();
  resetProvidersStore();
  host = new MockHost()
    .install()
    .on("get_wsl_distros", () => STATUS)
    .on("set_wsl_default_distro", () => null)
    .on("terminate_wsl_distro", () => null)
    .on("launch_wsl_distro", () => null)
    .on("get_computer_overview", () => Promise.reject({ code: "INTERNAL", message: "later", retryable: false }))
    .on("get_cloud_roots", () => [])
    .on("get_recent_servers", () => []);
});
afterEach(() => {
  uninstall();
  MockHost.uninstall();
});

describe("WSL under a windows persona", () => {
  it("lists the distributions in the sidebar with their tooltips and default mark", async () => {
    persona(true);
    renderInPage(<LocationsSection />);
    await flush();
    const group = screen.getByRole("group", { name: "Linux (WSL)" });
    const ubuntu = within(group).getByRole("button", { name: /Ubuntu/ });
    expect(ubuntu.title).toBe(`Ubuntu · Running · WSL 2 · ${UBUNTU}`);
    expect(ubuntu.textContent).toContain("default");
    expect(within(group).getByRole("button", { name: "Alpine" }).title).toBe("Alpine · Stopped · \\\\wsl$\\Alpine");
  });

  it("sets the default, terminates and launches from the Providers section, refreshing after the first two", async () => {
    persona(true);
    renderInPage(<WslProvidersSection />);
    await flush();
    const refreshes = host.callsOf("get_wsl_distros").length;
    const row = screen.getByText("Ubuntu · Running · default").closest("li")!;
    for (const name of ["Set default", "Terminate", "Launch"]) fireEvent.click(within(row).getByRole("button", { name }));
    await flush();
    expect(host.callsOf("set_wsl_default_distro")[0].args).toEqual({ distro: "Ubuntu" });
    expect(host.callsOf("terminate_wsl_distro")[0].args).toEqual({ distro: "Ubuntu" });
    expect(host.callsOf("launch_wsl_distro")[0].args).toEqual({ distro: "Ubuntu" });
    expect(host.callsOf("get_wsl_distros").length - refreshes).toBe(2);
  });

  it("shows the unavailable message on the Computer page", () => {
    persona(true);
    usePlatformStore.setState({ wsl: { available: false, distros: [], message: "WSL is not installed.", source: "unavailable" } });
    renderInPage(<WslComputerSection />);
    expect(screen.getByText("WSL is not installed.")).toBeTruthy();
  });

  it("offers Copy Linux path and the waiting view only for paths inside a distribution", async () => {
    persona(true);
    const tab = (selection: string[], path = UBUNTU) =>
      ({ selection, loading: true, entries: [], viewMode: "details", location: { provider: "local", path, display: path } }) as unknown as BrowserTab;
    expect(featureActionsIn("item", tab([`${UBUNTU}\\home`])).map((action) => action.id)).toContain("wsl.copyLinuxPath");
    expect(featureActionsIn("item", tab(["C:\\Users"])).map((action) => action.id)).not.toContain("wsl.copyLinuxPath");
    expect([waitsOnWsl(tab([])), waitsOnWsl(tab([], "\\\\WSL$\\Alpine\\etc")), waitsOnWsl(tab([], "C:\\wsl$"))]).toEqual([true, true, false]);
    const writeText = vi.fn(() => Promise.resolve());
    Object.assign(navigator, { clipboard: { writeText } });
    host.on("resolve_wsl_path", () => ({ distro: "Ubuntu", linuxPath: "/home", windowsPath: `${UBUNTU}\\home`, host: "wsl.localhost" }));
    const copy = featureActionsIn("item", tab([`${UBUNTU}\\home`])).find((action) => action.id === "wsl.copyLinuxPath")!;
    await copy.run(tab([`${UBUNTU}\\home`]));
    expect(writeText).toHaveBeenCalledWith("/home");
  });

  it("has no WSL group, section or menu entry without the capability", async () => {
    persona(false);
    renderInPage(
      <>
        <LocationsSection />
        <WslProvidersSection />
      </>,
    );
    await flush();
    expect(screen.queryByRole("group", { name: "Linux (WSL)" })).toBeNull();
    expect(screen.queryByTestId("wsl-providers")).toBeNull();
    const tab = { selection: [`${UBUNTU}\\home`], entries: [], location: { provider: "local", path: UBUNTU, display: UBUNTU } } as unknown as BrowserTab;
    expect(featureActionsIn("item", tab).map((action) => action.id)).not.toContain("wsl.copyLinuxPath");
    expect(host.callsOf("get_wsl_distros")).toHaveLength(0);
  });
});
