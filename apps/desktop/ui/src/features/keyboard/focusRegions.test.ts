import { describe, expect, it } from "vitest";
import { currentIndex, regionCandidates, stepIndex } from "./focusRegions";

describe("focus regions", () => {
  it("orders the first element of each name, then the others in page order", () => {
    document.body.innerHTML = `
      <div data-region="status" id="status"></div>
      <div data-region="toolbar" id="toolbar"><input id="address"></div>
      <div data-region="sidebar" id="sidebar"></div>
      <div data-region="content" id="content"><div data-region="content" id="primary"><button id="row"></button></div></div>
      <div data-region="elsewhere" id="unknown"></div>`;
    const candidates = regionCandidates(document);
    expect(candidates.map((element) => element.id)).toEqual(["sidebar", "toolbar", "content", "status", "primary"]);
    // A focus inside the primary pane counts as being in the content region.
    expect(currentIndex(candidates, document.getElementById("row"))).toBe(2);
    expect(currentIndex(candidates, document.getElementById("address"))).toBe(1);
    expect(currentIndex(candidates, document.body)).toBe(-1);
  });

  it.each([
    [5, 1, false, 2],
    [5, 4, false, 0],
    [5, 0, true, 4],
    [5, -1, false, 0],
    [5, -1, true, 4],
  ])("of %d candidates from %d (backward %s) goes to %d", (count, current, backward, expected) => expect(stepIndex(count, current, backward)).toBe(expected));
});
