import { describe, expect, it } from "vitest";
import { currentLocale } from "../i18n/translate";
import type { ListingEntry } from "./entry";
import { keyOrder } from "./keyOrder";
import { compareLabels, sortEntries } from "./sortEntries";
import { testEntry } from "./testEntry";

// The order by name as the collators give it, compared pair by pair: what the keyed sort must match.
const primary = new Intl.Collator(currentLocale, { numeric: true, sensitivity: "base" });
function reference(dir: "asc" | "desc", foldersFirst: boolean) {
  return (a: ListingEntry, b: ListingEntry) => {
    if (foldersFirst && (a.kind === "folder") !== (b.kind === "folder")) return a.kind === "folder" ? -1 : 1;
    const order = primary.compare(a.name, b.name);
    if (order) return dir === "desc" ? -order : order;
    return compareLabels(a.name, b.name) || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0);
  };
}

// A seeded generator, so a failure shows the same list on every run.
function random(seed: number) {
  let state = seed;
  return () => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return state / 2147483648;
  };
}

describe("keyOrder", () => {
  it("orders keys by code unit and leaves equal keys to the tie", () => {
    const keys = ["b", "a", "", "ab", "a", "b\u0101", "b\u0100", "", "a"];
    const byIndexDescending = (a: number, b: number) => b - a;
    expect(Array.from(keyOrder(keys, byIndexDescending))).toEqual([7, 2, 8, 4, 1, 3, 0, 6, 5]);
  });

  it("agrees with a comparison sort on long lists of similar keys", () => {
    const next = random(7);
    const alphabet = ["a", "b", "0", "1", "\u0100", "\u0101", "-"];
    const keys = Array.from({ length: 5000 }, () => {
      let key = "pre";
      const length = Math.floor(next() * 6);
      for (let i = 0; i < length; i++) key += alphabet[Math.floor(next() * alphabet.length)];
      return key;
    });
    const expected = keys.map((_, index) => index).sort((a, b) => (keys[a] < keys[b] ? -1 : keys[a] > keys[b] ? 1 : a - b));
    expect(Array.from(keyOrder(keys, (a, b) => a - b))).toEqual(expected);
  });
});

describe("sortEntries", () => {
  const next = random(42);
  const parts = ["file", "File", "FILE", "-", "_", " ", ".", "0", "00", "1", "2", "10", "007", "a", "B", "é", "Z", "(1)", "~"];
  const name = () => {
    let text = "";
    const length = 1 + Math.floor(next() * 4);
    for (let i = 0; i < length; i++) text += parts[Math.floor(next() * parts.length)];
    return text;
  };
  // Names repeat, so equal names (told apart by id) and names equal but for case occur; sizes,
  // times and kinds repeat too, and some are missing.
  const kinds = ["Text", "text", "Image", undefined];
  const entries = Array.from({ length: 3000 }, (_, index) =>
    testEntry(name(), {
      id: `/d/${index}`,
      kind: next() < 0.2 ? "folder" : "file",
      size: next() < 0.1 ? undefined : Math.floor(next() * 5),
      modifiedMs: next() < 0.1 ? undefined : 1000 * Math.floor(next() * 3),
      kindLabel: kinds[Math.floor(next() * kinds.length)],
    }),
  );

  for (const dir of ["asc", "desc"] as const) {
    for (const foldersFirst of [true, false]) {
      const folders = `folders ${foldersFirst ? "first" : "mixed in"}`;
      it(`by name matches the collators, ${dir}, ${folders}`, () => {
        const expected = [...entries].sort(reference(dir, foldersFirst)).map((entry) => entry.id);
        expect(sortEntries(entries, "name", dir, foldersFirst).map((entry) => entry.id)).toEqual(expected);
      });
      it(`by size, date and kind breaks ties by name and path, ${dir}, ${folders}`, () => {
        const byValue = (value: (entry: ListingEntry) => number | string | undefined) => (a: ListingEntry, b: ListingEntry) => {
          if (foldersFirst && (a.kind === "folder") !== (b.kind === "folder")) return a.kind === "folder" ? -1 : 1;
          const av = value(a);
          const bv = value(b);
          if (av === undefined || bv === undefined) return av === bv ? reference("asc", false)(a, b) : av === undefined ? 1 : -1;
          const order = typeof av === "number" && typeof bv === "number" ? av - bv : primary.compare(String(av), String(bv));
          if (order) return dir === "desc" ? -order : order;
          return reference("asc", false)(a, b);
        };
        const cases = [
          ["size", (entry: ListingEntry) => entry.size],
          ["modified", (entry: ListingEntry) => entry.modifiedMs],
          ["kind", (entry: ListingEntry) => entry.kindLabel ?? entry.extension ?? ""],
        ] as const;
        for (const [key, value] of cases) {
          const expected = [...entries].sort(byValue(value)).map((entry) => entry.id);
          expect(
            sortEntries(entries, key, dir, foldersFirst).map((entry) => entry.id),
            key,
          ).toEqual(expected);
        }
      });
    }
  }
});
