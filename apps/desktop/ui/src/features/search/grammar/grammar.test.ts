import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { describe, expect, it } from "vitest";
import type { CalendarDate, DateFilter } from "./filters";
import { MAX_QUERY_NESTING, parseSearchQuery, type QueryNode } from "./query";

// The back end's case table: the page's parser must answer each case exactly as the back end does.
const TABLE = resolve(import.meta.dirname, "../../../../../../../libs/search/tests/data/query_grammar.json");
const CASES = JSON.parse(readFileSync(TABLE, "utf8")) as { query: string; matchAny?: boolean; expect: string }[];

const SIZE_OPS = ["less", "lessOrEqual", "equal", "greaterOrEqual", "greater"];
const PRESETS = ["today", "yesterday", "last7Days", "last30Days", "thisYear", "thisWeek"];

const day = (date: CalendarDate | undefined) => (date ? `${date.year}-${String(date.month).padStart(2, "0")}-${String(date.day).padStart(2, "0")}` : "");
const dateText = (date: DateFilter) => ("preset" in date ? `preset${PRESETS.indexOf(date.preset)}` : `${day(date.from)}..${day(date.to)}`);

/** The back end's compact text of a tree: And[Term(a),Not[Kind(image)]]. */
function describeNode(node: QueryNode): string {
  const title = node.kind[0].toUpperCase() + node.kind.slice(1);
  if ("children" in node) return `${title}[${node.children.map(describeNode).join(",")}]`;
  if ("text" in node) return `${title}(${node.text})`;
  if ("items" in node) return `${title}(${node.items.join(",")})`;
  if ("flag" in node) return `${title}(${node.flag})`;
  if ("date" in node) return `${title}(${dateText(node.date)})`;
  const size = node.size;
  return "op" in size ? `Size(op${SIZE_OPS.indexOf(size.op)} ${size.bytes})` : `Size(${size.min}..${size.max})`;
}

function parsed(query: string, matchAny = false): string {
  const result = parseSearchQuery(query, matchAny);
  if (!result.ok) return `error: ${result.error.message} (at position ${result.error.position})`;
  return result.node ? describeNode(result.node) : "nothing";
}

describe("query grammar", () => {
  it("answers every case of the shared table as the back end does", () => {
    expect(CASES.length).toBeGreaterThan(50);
    for (const c of CASES) expect(parsed(c.query, c.matchAny), c.query).toBe(c.expect);
  });

  it("refuses nesting past the limit at the operator that passes it, without exhausting the stack", () => {
    const nested = (open: string, depth: number, close: string) => open.repeat(depth) + "x" + close.repeat(depth);
    expect(parsed(nested("(", MAX_QUERY_NESTING, ")"))).not.toMatch(/^error/);
    expect(parsed(nested("(", MAX_QUERY_NESTING + 1, ")"))).toBe("error: Query is nested too deeply. (at position 256)");
    expect(parsed(nested("NOT ", MAX_QUERY_NESTING + 1, ""))).toBe("error: Query is nested too deeply. (at position 1024)");
    expect(parsed(nested("(", 100000, ")"))).toMatch(/^error/);
  });
});
