import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { FeatureModule } from "../actions/features";
import { MoreActionsMenu } from "../chrome/commandBar/MoreActionsMenu";
import { useWindowKeys } from "../features/keyboard/useWindowKeys";
import type { ListingEntry } from "../model/entry";
import { localLocation } from "../model/locations";
import type { BrowserTab } from "../model/tab";
import { useBrowserStore } from "../stores/browserStore";
import { folderHost } from "../stores/testFolders";
import { renderInPage } from "../test/render";
import { FolderPage } from "../views/FolderPage";
import { installFeatures } from "./features";

const ran = vi.fn<(tab: BrowserTab) => void>();

// A feature known only through its registration: its menu rows and its key must reach the window.
const probe: FeatureModule = {
  id: "probe",
  actions: [
    {
      id: "probe.run",
      label: "probe.run",
      when: (tab) => tab.location.provider === "local",
      run: (tab) => ran(tab),
      menu: [
        { slot: "background", order: 1 },
        { slot: "more", order: 1 },
      ],
      keys: "Ctrl+Shift+Y",
    },
  ],
  messages: { probe: { run: "Run the probe" } },
};

function Window() {
  useWindowKeys();
  const active = useBrowserStore((state) => state.tabs.find((tab) => tab.id === state.activeTabId));
  return (
    <>
      <MoreActionsMenu />
      <FolderPage tab={active} />
    </>
  );
}

const initial = useBrowserStore.getState();
let uninstall: () => void = () => undefined;

// The details view measures itself; the test document has no layout to observe.
class NoResize {
  observe(): void {}
  unobserve(): void {}
  disconnect(): void {}
}

beforeEach(async () => {
  vi.stubGlobal("ResizeObserver", NoResize);
  ran.mockClear();
  useBrowserStore.setState(initial, true);
  const notes: ListingEntry = {
    id: "/d/notes.txt",
    location: localLocation("/d"),
    name: "notes.txt",
    kind: "file",
    hidden: false,
    readOnly: false,
    isSystem: false,
    isSymlink: false,
  };
  folderHost({ "/d": [notes] });
  uninstall = installFeatures([probe]);
  await useBrowserStore.getState().init("main", localLocation("/d"));
});

afterEach(() => {
  uninstall();
  vi.unstubAllGlobals();
});

const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
const ranIn = () => ran.mock.calls.map(([tab]) => tab.location.path);

describe("a feature's registered action", () => {
  it("runs on its key, from More actions and from the background menu", async () => {
    renderInPage(<Window />);
    await settle();

    fireEvent.keyDown(window, { key: "Y", code: "KeyY", ctrlKey: true, shiftKey: true });
    await settle();
    expect(ranIn()).toEqual(["/d"]);

    fireEvent.keyDown(screen.getByRole("button", { name: "More actions" }), { key: "Enter" });
    fireEvent.click(await screen.findByRole("menuitem", { name: "Run the probe" }));
    await settle();
    expect(ranIn()).toEqual(["/d", "/d"]);

    fireEvent.contextMenu(screen.getByTestId("details-view"));
    fireEvent.click(within(await screen.findByTestId("folder-context-menu")).getByRole("menuitem", { name: "Run the probe" }));
    await settle();
    expect(ranIn()).toEqual(["/d", "/d", "/d"]);
  });
});
