import { describe, expect, it } from "vitest";
import { labelSortKeys } from "./labelSortKeys";

const collator = new Intl.Collator("en", { numeric: true, sensitivity: "base" });
const keyOf = labelSortKeys(collator);

const sign = (value: number) => (value < 0 ? -1 : value > 0 ? 1 : 0);
const keyOrder = (a: string, b: string) => {
  const ka = keyOf(a);
  const kb = keyOf(b);
  return ka === kb ? 0 : ka! < kb! ? -1 : 1;
};

// A seeded generator, so a failure names the same pair on every run.
function random(seed: number) {
  let state = seed;
  return () => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return state / 2147483648;
  };
}

describe("label sort keys", () => {
  it("order names as the numeric base-letter collator does", () => {
    const cases: [string, string][] = [
      ["file2", "file10"],
      ["file-1.dat", "file-1a.dat"],
      ["a", "A"],
      ["01", "1"],
      ["007", "7"],
      ["0", "00"],
      ["x 2", "x-2"],
      ["report_final", "report-final"],
      ["Zeta", "alpha"],
      ["", "a"],
      ["9", "a"],
      ["(1)", "1"],
      ["v1.10", "v1.9"],
    ];
    for (const [a, b] of cases) expect(keyOrder(a, b), `${a} / ${b}`).toBe(sign(collator.compare(a, b)));
  });

  it("agree with the collator on random printable names", () => {
    const next = random(42);
    const alphabet: string[] = [];
    for (let code = 0x20; code <= 0x7e; code++) alphabet.push(String.fromCharCode(code));
    // Digits, letters and a few separators are what names mostly hold.
    alphabet.push(..."0123456789012345678900000abcABC-_. ");
    const name = () => {
      let text = "";
      const length = Math.floor(next() * 10);
      for (let i = 0; i < length; i++) text += alphabet[Math.floor(next() * alphabet.length)];
      return text;
    };
    for (let i = 0; i < 20000; i++) {
      const a = name();
      const b = next() < 0.5 ? name() : a.slice(0, Math.floor(next() * a.length)) + name();
      expect(keyOrder(a, b), JSON.stringify([a, b])).toBe(sign(collator.compare(a, b)));
    }
  });

  it("leave names outside printable ASCII to the collator", () => {
    expect(keyOf("café")).toBeUndefined();
    expect(keyOf("tab\there")).toBeUndefined();
  });
});
