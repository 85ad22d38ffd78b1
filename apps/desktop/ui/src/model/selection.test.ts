import { describe, expect, it } from "vitest";
import * as sel from "./selection";
import { EMPTY_TYPE_AHEAD, typeAhead, type TypeAheadState } from "./typeAhead";
import { hitIds } from "../views/useMarquee";

const list = ["A", "B", "C", "D", "E", "F"];
type Step = (state: sel.SelectionState) => sel.SelectionState;

describe("selection", () => {
  const cases: { title: string; steps: Step[]; expected: sel.SelectionState }[] = [
    {
      title: "click, shift-click, ctrl-click, shift-click",
      steps: [() => sel.selectOnly("A"), (s) => sel.selectRange(s, list, "D")],
      expected: { selection: ["A", "B", "C", "D"], anchorId: "A", activeId: "D" },
    },
    {
      title: "ctrl-click removes and keeps the anchor",
      steps: [() => sel.selectOnly("A"), (s) => sel.selectRange(s, list, "D"), (s) => sel.toggleSelect(s, "B")],
      expected: { selection: ["A", "C", "D"], anchorId: "A", activeId: "B" },
    },
    {
      title: "shift-click after ctrl-click ranges from the anchor",
      steps: [() => sel.selectOnly("A"), (s) => sel.toggleSelect(s, "B"), (s) => sel.selectRange(s, list, "F")],
      expected: { selection: list, anchorId: "A", activeId: "F" },
    },
    {
      title: "ctrl-down twice then ctrl-space adds only the focused item",
      steps: [
        () => sel.selectOnly("A"),
        (s) => sel.moveActiveTo(s, list, "B", false, true),
        (s) => sel.moveActiveTo(s, list, "C", false, true),
        (s) => sel.toggleSelect(s, s.activeId!),
      ],
      expected: { selection: ["A", "C"], anchorId: "A", activeId: "C" },
    },
    {
      title: "shift-down with no anchor or active item selects the first entry",
      steps: [(s) => sel.moveActiveTo(s, list, sel.moveTarget(list, s.activeId, "down")!, true)],
      expected: { selection: ["A"], anchorId: "A", activeId: "A" },
    },
    {
      title: "toggling without an anchor anchors on the item",
      steps: [(s) => sel.toggleSelect(s, "C")],
      expected: { selection: ["C"], anchorId: "C", activeId: "C" },
    },
    {
      title: "a range to an entry that is not shown selects it alone",
      steps: [() => sel.selectOnly("A"), (s) => sel.selectRange(s, list, "Z")],
      expected: { selection: ["Z"], anchorId: "Z", activeId: "Z" },
    },
    {
      title: "invert keeps list order",
      steps: [() => sel.setSelection(["E", "B"]), (s) => sel.invertSelection(s, list)],
      expected: { selection: ["A", "C", "D", "F"], anchorId: "A", activeId: "F" },
    },
  ];
  for (const c of cases) {
    it(c.title, () => expect(c.steps.reduce((state, step) => step(state), sel.EMPTY_SELECTION)).toEqual(c.expected));
  }

  it.each([
    [null, "end", "F"],
    [null, "up", "A"],
    ["C", "pagedown", "F"],
    ["C", "pageup", "A"],
    ["C", "home", "A"],
    ["F", "down", "F"],
  ] as const)("from %s, %s goes to %s", (from, direction, to) => expect(sel.moveTarget(list, from, direction)).toBe(to));
});

describe("type-ahead", () => {
  const labels = ["sea", "sky", "sun", "report.txt", "Summary"];
  function typeAll(keys: string[], state: TypeAheadState = EMPTY_TYPE_AHEAD) {
    let index = -1;
    for (const key of keys) ({ state, index } = typeAhead(state, key, labels));
    return { state, label: index >= 0 ? labels[index] : null };
  }
  it.each([
    [["s"], "sea"],
    [["s", "s"], "sky"],
    [["s", "s", "s", "s"], "Summary"],
    [["s", "s", "s", "s", "s"], "sea"],
    [["s", "u"], "sun"],
    [["o", "r", "t"], "report.txt"],
    [["S", "U", "M"], "Summary"],
    [["x"], null],
  ])("%j selects %s", (keys, label) => expect(typeAll(keys).label).toBe(label));
});

describe("marquee hits", () => {
  const box = (left: number, top: number, width: number, height: number) => new DOMRect(left, top, width, height);
  const items = [
    { id: "a", box: box(0, 0, 100, 20) },
    { id: "b", box: box(0, 20, 100, 20) },
    { id: "c", box: box(0, 40, 100, 20) },
  ];
  it.each([
    [{ left: 10, top: 5, width: 20, height: 20 }, ["a", "b"]],
    [{ left: 10, top: 40, width: 5, height: 5 }, ["b", "c"]],
    [{ left: 10, top: 5, width: 1, height: 1 }, []],
    [{ left: 200, top: 0, width: 20, height: 80 }, []],
  ])("%j hits %j", (rect, hits) => expect(hitIds(rect, items)).toEqual(hits));
});
