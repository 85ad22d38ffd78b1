import { act, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import type { ClassNameValue } from "tailwind-merge";
import { describe, expect, it, vi } from "vitest";
import { useUiStore } from "../stores/uiStore";
import { BreakableText, breakableParts } from "./BreakableText";
import { Button } from "./Button";
import { cn } from "./cn";
import { Dialog } from "./Dialog";
import { MiddleCut, middleCutParts } from "./MiddleCut";
import { Select } from "./Select";
import { Switch } from "./Switch";
import { renderInPage } from "../test/render";
import { registerTooltip, watchTooltipDismissal } from "./tooltipDismissal";

describe("class merging", () => {
  it.each([
    [["px-3 py-1", "px-5"], "py-1 px-5"],
    [["h-(--control-height) px-3 text-md text-secondary", "text-xs"], "h-(--control-height) px-3 text-secondary text-xs"],
    [["text-md text-secondary", "text-danger"], "text-md text-danger"],
    [["rounded-md", false, undefined, "rounded-lg"], "rounded-lg"],
    [["bg-accent", ["hover:bg-hover", null]], "bg-accent hover:bg-hover"],
  ] as [ClassNameValue[], string][])("%j gives %j", (parts, merged) => {
    expect(cn(...parts)).toBe(merged);
  });

  it("lets a caller's padding replace the button's own", () => {
    render(<Button className="px-8">Go</Button>);
    const classes = screen.getByRole("button", { name: "Go" }).className.split(" ");
    expect(classes).toContain("px-8");
    expect(classes).not.toContain("px-3");
  });
});

describe("button", () => {
  it("does not submit the form it sits in", () => {
    const submitted = vi.fn((event: Event) => event.preventDefault());
    render(
      <form onSubmit={(event) => submitted(event.nativeEvent)}>
        <Button>Inside</Button>
      </form>,
    );
    fireEvent.click(screen.getByRole("button", { name: "Inside" }));
    expect(submitted).not.toHaveBeenCalled();
  });
});

function DialogPair() {
  const [first, setFirst] = useState(false);
  const [second, setSecond] = useState(false);
  return (
    <>
      <Button onClick={() => setFirst(true)}>Open first</Button>
      <Dialog open={first} onOpenChange={setFirst} title="First">
        <Button onClick={() => setSecond(true)}>Open second</Button>
        <Dialog open={second} onOpenChange={setSecond} title="Second">
          <Button>Inside second</Button>
        </Dialog>
      </Dialog>
    </>
  );
}

/** A dialog routed through the interface store, opened by a button that is not its trigger. */
function RoutedDialog() {
  const paths = useUiStore((state) => state.getInfoPaths);
  const close = useUiStore((state) => state.closeGetInfo);
  return (
    <>
      <Button onClick={() => useUiStore.getState().openGetInfo(["/a"])}>Get info</Button>
      <Button>Elsewhere</Button>
      {paths && (
        <Dialog open onOpenChange={(open) => !open && close()} title="Info">
          <Button onClick={close}>Done</Button>
        </Dialog>
      )}
    </>
  );
}

/** The dialog hands focus back on the next turn of the event loop, after it has unmounted. */
const focusSettled = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));

function clickFocused(name: string): HTMLElement {
  const button = screen.getByRole("button", { name });
  button.focus();
  fireEvent.click(button);
  return button;
}

describe("dialog focus", () => {
  it("returns focus to the opener after Escape, and inside the first dialog after closing the second", async () => {
    renderInPage(<DialogPair />);
    const opener = clickFocused("Open first");
    expect(await screen.findByRole("dialog", { name: "First" })).toBeTruthy();
    const inner = clickFocused("Open second");
    expect(await screen.findByRole("dialog", { name: "Second" })).toBeTruthy();

    fireEvent.keyDown(document.activeElement ?? document.body, { key: "Escape" });
    await focusSettled();
    expect(screen.queryByRole("dialog", { name: "Second" })).toBeNull();
    expect(document.activeElement).toBe(inner);

    fireEvent.keyDown(document.activeElement ?? document.body, { key: "Escape" });
    await focusSettled();
    expect(screen.queryByRole("dialog", { name: "First" })).toBeNull();
    expect(document.activeElement).toBe(opener);
  });

  it("returns focus to where a routed dialog was opened when it disappears", async () => {
    renderInPage(<RoutedDialog />);
    const opener = clickFocused("Get info");
    expect(await screen.findByRole("dialog", { name: "Info" })).toBeTruthy();
    act(() => screen.getByRole("button", { name: "Done" }).click());
    await focusSettled();
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(document.activeElement).toBe(opener);
  });

  it("leaves focus where the closing code put it", async () => {
    renderInPage(<RoutedDialog />);
    clickFocused("Get info");
    await screen.findByRole("dialog", { name: "Info" });
    const elsewhere = screen.getByText("Elsewhere");
    act(() => useUiStore.getState().closeGetInfo());
    elsewhere.focus();
    await focusSettled();
    expect(document.activeElement).toBe(elsewhere);
  });
});

describe("dialog focus on opening", () => {
  it.each([
    ["an enabled control", false, "Undo"],
    ["only disabled controls, the dialog itself, not its close button", true, null],
  ])("with %s goes there", async (_, disabled, focused) => {
    renderInPage(
      <Dialog open onOpenChange={() => undefined} title="Jobs">
        <Button disabled={disabled}>Undo</Button>
      </Dialog>,
    );
    const dialog = await screen.findByRole("dialog", { name: "Jobs" });
    await focusSettled();
    expect(document.activeElement).toBe(focused ? screen.getByRole("button", { name: focused }) : dialog);
    expect(screen.queryByRole("tooltip")).toBeNull();
  });
});

describe("select and switch", () => {
  it("shows Select… and is named by it when it has no value and no label", () => {
    render(<Select options={[{ value: "a", label: "Alpha" }]} />);
    expect(screen.getByRole("combobox", { name: "Select…" }).textContent).toContain("Select…");
  });

  it.each([
    [false, true],
    [true, false],
  ])("with disabled %s, a click on the label toggles: %s", (disabled, toggles) => {
    const changed = vi.fn();
    render(<Switch label="Compact rows" description="Smaller rows" disabled={disabled} onCheckedChange={changed} />);
    fireEvent.click(screen.getByText("Compact rows"));
    expect(changed).toHaveBeenCalledTimes(toggles ? 1 : 0);
  });
});

describe("BreakableText", () => {
  it.each([
    ["holiday_photo-2024.final.jpeg", ["holiday_", "photo-", "2024.", "final.", "jpeg"]],
    ["/home/ada/Pictures//Holiday", ["/", "home/", "ada/", "Pictures//", "Holiday"]],
    ["C:\\Users\\ada", ["C:\\", "Users\\", "ada"]],
    ["plain words stay whole", ["plain words stay whole"]],
    ["__init__.py", ["__", "init__.", "py"]],
  ])("cuts %s after its separators", (text, parts) => {
    expect(breakableParts(text)).toEqual(parts);
    const { container } = render(<BreakableText text={text} />);
    expect(container.textContent).toBe(text);
    expect(container.querySelectorAll("wbr")).toHaveLength(parts.length - 1);
  });
});

describe("MiddleCut", () => {
  it.each([
    ["/home/ada/Documents/recipes/autumn", "path", ["/home/ada/Documents/recipes", "/autumn"]],
    ["C:\\Users\\ada\\Music", "path", ["C:\\Users\\ada", "\\Music"]],
    ["/", "path", ["/", ""]],
    ["/home", "path", ["/home", ""]],
    ["holiday-photo-2024.final.jpeg", "name", ["holiday-photo-2024.final", ".jpeg"]],
    [".bashrc", "name", [".bashrc", ""]],
    ["version.1234567890ab", "name", ["version.1234567890ab", ""]],
    ["README", "name", ["README", ""]],
  ] as const)("keeps the end of %s in view", (text, kind, parts) => {
    expect(middleCutParts(text, kind)).toEqual(parts);
    const { container } = render(<MiddleCut text={text} kind={kind} />);
    expect(container.textContent).toBe(text);
    expect(container.firstElementChild?.getAttribute("title")).toBe(text);
  });
});

describe("tooltip dismissal", () => {
  it.each([
    ["a press", () => document.body.dispatchEvent(new Event("pointerdown", { bubbles: true })), 1],
    ["a key", () => document.body.dispatchEvent(new KeyboardEvent("keydown", { key: "a", bubbles: true })), 1],
    ["the wheel", () => document.body.dispatchEvent(new Event("wheel", { bubbles: true })), 1],
    ["a menu in a portal", () => document.body.append(Object.assign(document.createElement("div"), { innerHTML: '<div role="menu"></div>' })), 1],
    ["a dialog in place", () => document.body.firstElementChild?.append(Object.assign(document.createElement("div"), { role: "dialog" })), 1],
    ["another tooltip appearing", () => document.body.append(Object.assign(document.createElement("div"), { innerHTML: '<div role="tooltip"></div>' })), 0],
  ])("on %s, the tooltips are put away %i time(s)", async (_, happen, times) => {
    document.body.replaceChildren(document.createElement("main"));
    const dismiss = vi.fn();
    const unregister = registerTooltip(dismiss);
    const stop = watchTooltipDismissal(document);
    happen();
    await Promise.resolve();
    expect(dismiss).toHaveBeenCalledTimes(times);
    stop();
    unregister();
  });
});
