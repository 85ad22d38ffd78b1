import { act, fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { installFeatures } from "../../app/features";
import { MockHost } from "../../bridge/mockHost";
import type { PlatformCapabilities } from "../../ipc/generated/records";
import { resetProvidersStore } from "../../providers";
import { useBrowserStore } from "../../stores/browserStore";
import { usePlatformStore } from "../../stores/platformStore";
import { useUiStore } from "../../stores/uiStore";
import { renderInPage } from "../../test/render";
import { ConnectDialog } from "./ConnectDialog";
import { NetworkMountsSection } from ".";

const flush = () => act(async () => await new Promise((resolve) => setTimeout(resolve, 0)));
const CONNECTION = {
  id: "/run/gvfs/media",
  uri: "smb://nas/media",
  localPath: "/run/gvfs/media",
  display: "smb://nas/media",
  mappedDrive: false,
  remembered: false,
};

let host: MockHost;
let uninstall: () => void;
beforeEach(() => {
  uninstall = installFeatures();
  resetProvidersStore();
  useBrowserStore.setState({ favorites: [], activeTabId: null });
  usePlatformStore.setState({ capabilities: { platform: "linux", supportsConnectToServer: true, supportsMapNetworkDrive: false } as PlatformCapabilities });
  host = new MockHost()
    .install()
    .on("get_computer_overview", () => Promise.reject({ code: "INTERNAL", message: "later", retryable: false }))
    .on("get_recent_servers", () => [])
    .on("set_favorites", (args) => args.items);
});
afterEach(() => {
  useUiStore.getState().closeNetworkDialog();
  uninstall();
  MockHost.uninstall();
});

describe("the connect dialog", () => {
  it("opens prefilled from the network mounts buttons, with the Linux texts and the connect form only", () => {
    renderInPage(
      <>
        <NetworkMountsSection />
        <ConnectDialog />
      </>,
    );
    fireEvent.click(screen.getByRole("button", { name: "SFTP" }));
    expect(useUiStore.getState().networkDialog).toEqual({ mode: "connect", uri: "sftp://" });
    const address = screen.getByLabelText("Server address") as HTMLInputElement;
    expect(address.value).toBe("sftp://");
    expect(address.placeholder).toBe("smb://server/share or sftp://host/folder");
    expect(screen.getByText("Keeps the password in the desktop keyring for later connections.")).toBeTruthy();
    expect(screen.getByLabelText("Remember password")).toBeTruthy();
    expect(screen.queryByText("Drive letter")).toBeNull();
    expect(screen.queryByText(/Credential Manager/)).toBeNull();
  });

  it("keeps what was typed after a failure and empties the password and adds the favorite after a success", async () => {
    host.fail("connect_network", {
      code: "ACCESS_DENIED",
      message: "Authentication failed or access to the network location was denied.",
      detail: "denied",
      retryable: false,
    });
    useUiStore.getState().openNetworkDialog("map", "smb://nas/media");
    renderInPage(<ConnectDialog />);
    fireEvent.change(screen.getByLabelText("Username (optional)"), { target: { value: "  " } });
    fireEvent.change(screen.getByLabelText("Password (optional)"), { target: { value: " " } });
    fireEvent.click(screen.getByRole("button", { name: "Connect" }));
    await flush();
    expect(host.callsOf("connect_network")[0].args).toEqual({
      request: { uri: "smb://nas/media", driveLetter: null, username: null, password: " ", remember: false, bookmark: true },
    });
    expect(screen.getByText("Authentication failed or access to the network location was denied.")).toBeTruthy();
    expect(screen.getByText("denied")).toBeTruthy();
    expect((screen.getByLabelText("Password (optional)") as HTMLInputElement).value).toBe(" ");
    host.on("connect_network", () => CONNECTION);
    fireEvent.click(screen.getByRole("button", { name: "Connect" }));
    await flush();
    expect(useUiStore.getState().networkDialog).toBeNull();
    expect(useBrowserStore.getState().favorites).toEqual([{ id: "/run/gvfs/media", path: "/run/gvfs/media", name: "media", kind: "folder" }]);
  });
});
