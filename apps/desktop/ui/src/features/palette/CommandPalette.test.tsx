import { act, fireEvent, screen } from "@testing-library/react";
import { beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { useBrowserStore } from "../../stores/browserStore";
import { useUiStore } from "../../stores/uiStore";
import { renderInPage } from "../../test/render";
import { CommandPalette } from "./CommandPalette";
import { RECENT_KEY } from "./recent";

const activeId = () => screen.getByRole("combobox").getAttribute("aria-activedescendant");
const activeCommand = () => document.getElementById(activeId() ?? "")?.dataset.commandId;

// The page scrolls the active row into view; the test document has no layout to scroll.
beforeAll(() => void (Element.prototype.scrollIntoView = vi.fn()));

beforeEach(() => {
  localStorage.clear();
  act(() => useUiStore.getState().openCommandPalette());
});

describe("the command palette", () => {
  it("moves the active row with wrapping, Home and End, resets it on typing, and runs it with Enter", async () => {
    renderInPage(<CommandPalette />);
    const input = screen.getByRole("combobox", { name: "Search commands" });
    const rows = () => screen.getAllByRole("option");
    expect(activeCommand()).toBe("tab.new");
    fireEvent.keyDown(input, { key: "ArrowUp" });
    expect(activeCommand()).toBe(rows()[rows().length - 1].dataset.commandId);
    fireEvent.keyDown(input, { key: "ArrowDown" });
    expect(activeCommand()).toBe("tab.new");
    fireEvent.keyDown(input, { key: "End" });
    expect(activeCommand()).toBe(rows()[rows().length - 1].dataset.commandId);
    fireEvent.keyDown(input, { key: "Home" });
    expect(activeCommand()).toBe("tab.new");
    fireEvent.keyDown(input, { key: "End" });
    fireEvent.change(input, { target: { value: "trash" } });
    expect(activeCommand()).toBe("nav.trash");
    fireEvent.keyDown(input, { key: "Enter" });

    expect(useUiStore.getState().commandPaletteOpen).toBe(false);
    expect(JSON.parse(localStorage.getItem(RECENT_KEY) ?? "[]")).toEqual(["nav.trash"]);
    await vi.waitFor(() => expect(useBrowserStore.getState().tabs.at(-1)?.location.provider).toBe("trash"));
  });

  it("says so when nothing matches", () => {
    renderInPage(<CommandPalette />);
    fireEvent.change(screen.getByRole("combobox"), { target: { value: "qqqqzzzz" } });
    expect(screen.getByText("No matching commands.")).toBeTruthy();
  });
});
