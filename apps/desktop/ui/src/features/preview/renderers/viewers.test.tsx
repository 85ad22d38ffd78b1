import { fireEvent, screen } from "@testing-library/react";
import { describe, expect, test } from "vitest";
import type { PreviewDocument } from "../../../ipc/generated/records";
import { renderInPage } from "../../../test/render";
import { findInPages } from "./pdfSearch";
import { PreviewRenderer } from "./PreviewRenderer";
import { clampImageZoom, fitWidthScale, stepPdfScale, wheelZoom } from "./viewerSteps";

const document = (content: object, kind = "text", status: PreviewDocument["status"] = "ready"): PreviewDocument => ({
  status,
  kind,
  path: "/a/file",
  name: "file",
  metadata: {},
  content,
  truncated: false,
  cacheHit: false,
});

describe("viewer steps", () => {
  test("zoom and scale limits", () => {
    let zoom = 1;
    for (let step = 0; step < 10; step += 1) zoom = clampImageZoom(zoom * 1.25);
    expect(zoom).toBe(8);
    expect(clampImageZoom(0.1)).toBe(0.25);
    expect(wheelZoom(1, -1)).toBe(1.1);
    expect(wheelZoom(1, 1)).toBe(0.9);
    expect(stepPdfScale(4, 1)).toBe(4);
    expect(stepPdfScale(0.25, -1)).toBe(0.25);
    expect(fitWidthScale(644, 612)).toBe(1);
  });

  test("a term twice on page 3 and once on page 5 is 3 matches, first on page 3", () => {
    expect(findInPages(["a", "b", "Tervane and tervane", "d", "TERVANE"], "tervane")).toEqual({ count: 3, pages: [3, 5] });
    expect(findInPages(["aaaa"], "aa")).toEqual({ count: 2, pages: [1] });
  });
});

describe("the renderer", () => {
  // Four thousand rows take jsdom a few seconds, more while every suite runs at once.
  // A final line feed ends the last line, as the back end's count has it.
  test.each([
    ["without", ""],
    ["with", "\n"],
  ])("a text of 4001 lines %s a final line feed shows 4000 and the closing line", { timeout: 30_000 }, (_, end) => {
    const text = Array.from({ length: 4001 }, (_, index) => `line ${index + 1}`).join("\n") + end;
    renderInPage(
      <PreviewRenderer
        variant="pane"
        document={document({ type: "text", text, encoding: "UTF-8", language: "plaintext", lineCount: 4001, totalBytes: text.length })}
      />,
    );
    expect(screen.getByText("Showing the first 4000 of 4001 lines.")).toBeTruthy();
    expect(screen.getByText("line 4000")).toBeTruthy();
    expect(screen.queryByText("line 4001")).toBeNull();
    expect(screen.getByText("4,001 lines")).toBeTruthy();
  });

  test("a text ending in a line feed numbers only its own lines", () => {
    renderInPage(
      <PreviewRenderer
        variant="pane"
        document={document({ type: "text", text: "a\nb\n", encoding: "UTF-8", language: "plaintext", lineCount: 2, totalBytes: 4 })}
      />,
    );
    const rows = screen.getByTestId("text-view").querySelectorAll("tbody tr");
    expect([...rows].map((row) => row.textContent)).toEqual(["1a", "2b"]);
  });

  test.each<[string, PreviewDocument, string]>([
    [
      "an SVG that is not XML is the corrupt fallback",
      document({ type: "svg", svg: "<svg><g></svg>", width: null, height: null }, "svg"),
      "The file appears to be damaged or incomplete.",
    ],
    ["a missing item", document({}, "unknown", "notFound"), "Item not found"],
    ["an unknown content type", document({ type: "hologram" }, "unknown"), "No preview available"],
  ])("%s", (_, shown, text) => {
    renderInPage(<PreviewRenderer variant="overlay" document={shown} />);
    expect(screen.getByText(text)).toBeTruthy();
  });

  test("an SVG whose only child is a script is an empty image, zoomed in up to 800%", () => {
    renderInPage(
      <PreviewRenderer
        variant="overlay"
        document={document({ type: "svg", svg: '<svg xmlns="http://www.w3.org/2000/svg"><script>alert(1)</script></svg>', width: 4, height: 4 }, "svg")}
      />,
    );
    const image = screen.getByRole("img") as HTMLImageElement;
    expect(decodeURIComponent(image.src)).toBe('data:image/svg+xml;charset=utf-8,<svg xmlns="http://www.w3.org/2000/svg"></svg>');
    for (let step = 0; step < 10; step += 1) fireEvent.click(screen.getByRole("button", { name: "Zoom in" }));
    expect(screen.getByTestId("image-zoom").textContent).toBe("800%");
  });
});
