import { act, fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { registeredAction } from "../../actions/registry";
import { MockHost } from "../../bridge/mockHost";
import { useBrowserStore } from "../../stores/browserStore";
import { useNotificationStore } from "../../stores/notificationStore";
import { useUiStore } from "../../stores/uiStore";
import { renderInPage } from "../../test/render";
import { addMessages } from "../../i18n/translate";
import { AdvancedActionsDialog } from "./AdvancedActionsDialog";
import { advancedMessages } from "./messages";
import { cropOf, fittedCanvas, folderOf, numberOr, parsePageList, parseRanges, pdfDefaults, resizeOf } from "./panelInputs";

addMessages(advancedMessages);

const settled = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
const field = (name: string) => screen.getByLabelText(name) as HTMLInputElement;
const type = (name: string, value: string) => fireEvent.change(field(name), { target: { value } });
// An operation's toggle and its run button share the name: the toggle comes first.
const choose = (name: string) => fireEvent.click(screen.getAllByRole("button", { name })[0]);
const click = (name: string) => fireEvent.click(screen.getAllByRole("button", { name }).at(-1)!);
const requestOf = (command: string) => host.callsOf(command).map((call) => call.args.request);

let host: MockHost;

async function openOn(kind: "image" | "pdf" | "media", paths: string[]) {
  renderInPage(<AdvancedActionsDialog />);
  const action = { image: "imageTool", pdf: "pdfTool", media: "mediaTool" } as const;
  act(() => void registeredAction(action[kind])!.run({ tabId: "t1", paths }));
  await settled();
}

beforeEach(() => {
  useUiStore.setState({ advancedAction: null });
  useBrowserStore.setState({ tabs: [], activeTabId: null, platform: "linux" });
  host = new MockHost().install();
  host.on("media_tools_status", () => ({ ffmpegAvailable: true, ffmpegPath: "/usr/bin/ffmpeg", wavTrimNative: true }));
});

describe("the panels' inputs", () => {
  const invalid = (value: string) => `Invalid page range: ${value}`;

  it("reads ranges in the order written and stops at the first bad piece", () => {
    expect(parseRanges("1-2, 3,, 5 - 7", invalid)).toEqual([
      { start: 1, end: 2 },
      { start: 3, end: 3 },
      { start: 5, end: 7 },
    ]);
    expect(parseRanges("  ", invalid)).toEqual([]);
    for (const piece of ["2-1", "0", "a-b"]) expect(() => parseRanges(`1, ${piece}, 4`, invalid)).toThrow(`Invalid page range: ${piece}`);
  });

  it.each([
    ["3, 1, 3", [3, 1, 3]],
    ["0, -1, x", []],
    ["2-4, 5", [5]],
  ])("reads the pages %j as %j", (text, pages) => expect(parsePageList(text)).toEqual(pages));

  it.each([
    ["/x.pdf", "linux", "/"],
    ["/d/a.pdf", "linux", "/d"],
    ["/d/sub/", "linux", "/d"],
    ["C:\\x.pdf", "windows", "C:"],
    ["C:\\d\\x.pdf", "windows", "C:\\d"],
    ["x.pdf", "windows", "x.pdf"],
  ])("takes the folder of %s on %s as %s", (path, platform, folder) => expect(folderOf(path, platform)).toEqual(folder));

  it.each([
    [["/d/a.pdf", "/d/notes.txt", "/e/b.PDF"], "linux", "/d/a.pdf\n/e/b.PDF", "/d/a-merged.pdf", "/d", "/d/a-pages.pdf"],
    [["/d/notes.txt"], "linux", "/d/notes.txt", "", "", ""],
    [["/x.pdf"], "linux", "/x.pdf", "/x-merged.pdf", "/", "/x-pages.pdf"],
    [["C:\\x.pdf"], "windows", "C:\\x.pdf", "C:/x-merged.pdf", "C:", "C:/x-pages.pdf"],
  ])("proposes the PDF fields for %j", (paths, platform, mergeInputs, mergeOutput, folder, extractOutput) => {
    expect(pdfDefaults(paths, platform)).toMatchObject({ mergeInputs, mergeOutput, folder, extractOutput });
  });

  it.each([
    ["0", 80],
    ["", 80],
    ["150", 150],
    ["7.6", 7.6],
    ["-5", -5],
  ])("keeps the quality %j as %j", (text, value) => expect(numberOr(text, 80)).toBe(value));

  it("sends a crop only with both sizes and a resize with either", () => {
    expect(cropOf({ x: "", y: "", width: "10", height: "" })).toBeNull();
    expect(cropOf({ x: "", y: "4", width: "10", height: "20" })).toEqual({ x: 0, y: 4, width: 10, height: 20 });
    expect(resizeOf("", "", "fit")).toBeNull();
    expect(resizeOf("", "300", "fill")).toEqual({ width: null, height: 300, mode: "fill" });
  });

  it.each([
    [4000, 3000, 720, 540],
    [500, 400, 500, 400],
    [3000, 4000, 540, 720],
    [0, 0, 640, 480],
  ])("fits a %i × %i preview to a %i × %i canvas", (width, height, canvasWidth, canvasHeight) =>
    expect(fittedCanvas(width, height)).toEqual({ width: canvasWidth, height: canvasHeight }),
  );
});

describe("the PDF panel", () => {
  it("merges the PDFs of the selection, with no Undo for a merge", async () => {
    host.on("merge_pdfs", () => ({ paths: ["/d/a-merged.pdf"], pages: 5, bytesWritten: 900 }));
    await openOn("pdf", ["/d/a.pdf", "/d/notes.txt", "/d/b.PDF"]);
    expect(field("PDF files to merge (one per line)").value).toBe("/d/a.pdf\n/d/b.PDF");
    click("Merge");
    await settled();
    expect(requestOf("merge_pdfs")).toEqual([{ inputPaths: ["/d/a.pdf", "/d/b.PDF"], outputPath: "/d/a-merged.pdf" }]);
    expect(screen.getByTestId("advanced-result").textContent).toContain("Merged 5 page(s) into /d/a-merged.pdf");
    expect(screen.queryByTestId("advanced-undo")).toBeNull();
  });

  it("refuses a bad range before any call, and sends the parsed ranges", async () => {
    host.on("split_pdf", () => ({ paths: ["/d/a-1.pdf", "/d/a-2.pdf"], pages: 3, bytesWritten: 1, undoIds: ["u1"] }));
    await openOn("pdf", ["/d/a.pdf"]);
    choose("Split");
    type("Page ranges (e.g. 1-2, 3; empty = one file per page)", "1-2, 2-1");
    click("Split");
    await settled();
    expect(screen.getByText("Invalid page range: 2-1")).toBeTruthy();
    expect(host.callsOf("split_pdf")).toHaveLength(0);
    type("Page ranges (e.g. 1-2, 3; empty = one file per page)", "1-2, 3");
    type("Output name prefix", "  ");
    click("Split");
    await settled();
    expect(requestOf("split_pdf")).toEqual([
      {
        inputPath: "/d/a.pdf",
        outputDir: "/d",
        namePrefix: null,
        ranges: [
          { start: 1, end: 2 },
          { start: 3, end: 3 },
        ],
        replace: false,
      },
    ]);
    expect(screen.getByTestId("advanced-result").textContent).toContain("Split into 2 file(s), 3 page(s)");
  });

  it("undoes an extract from the banner, runs once while busy, and shows the back end's message unchanged", async () => {
    let answer: (value: unknown) => void = () => undefined;
    host.on("extract_pdf_pages", () => new Promise((resolve) => (answer = resolve)));
    host.on("undo_power_action", () => ({ message: "Removed a-pages.pdf" }));
    await openOn("pdf", ["/d/a.pdf"]);
    choose("Extract pages");
    type("Page numbers (1-based, comma separated)", "3, 1, x, 3");
    const run = screen.getAllByRole("button", { name: "Extract pages" }).at(-1)!;
    fireEvent.click(run);
    fireEvent.click(run);
    expect(requestOf("extract_pdf_pages")).toEqual([{ inputPath: "/d/a.pdf", outputPath: "/d/a-pages.pdf", pages: [3, 1, 3], replace: false }]);
    answer({ paths: ["/d/a-pages.pdf"], pages: 3, bytesWritten: 1, undoIds: ["u7"] });
    await settled();
    fireEvent.click(screen.getByTestId("advanced-undo"));
    await settled();
    expect(host.callsOf("undo_power_action").map((call) => call.args)).toEqual([{ undoId: "u7" }]);
    expect(screen.queryByTestId("advanced-result")).toBeNull();

    host.fail("extract_pdf_pages", { code: "INVALID_INPUT", message: "Choose at least one page to extract.", retryable: false });
    type("Page numbers (1-based, comma separated)", "0, -1");
    fireEvent.click(run);
    await settled();
    expect(screen.getByText("Choose at least one page to extract.")).toBeTruthy();
  });

  it("starts again from the defaults when opened again", async () => {
    await openOn("pdf", ["/d/a.pdf"]);
    choose("Extract pages");
    type("Page numbers (1-based, comma separated)", "9");
    act(() => useUiStore.getState().closeAdvancedAction());
    act(() => useUiStore.getState().openAdvancedAction("pdf", ["/e/c.pdf"]));
    await settled();
    expect(field("Output PDF path").value).toBe("/e/c-merged.pdf");
  });
});

describe("the media panel", () => {
  it("shows ffmpeg's path and sends trim and convert requests with the coerced numbers", async () => {
    host.on("trim_media", () => ({
      path: "/m/a (2).wav",
      originalPath: "/m/a.wav",
      kind: "audio",
      bytesWritten: 1,
      mode: "copy",
      undoId: "t1",
      detail: "native",
    }));
    host.on("convert_media", () => ({ path: "/m/a.ogg", originalPath: "/m/a.wav", kind: "audio", bytesWritten: 1, mode: "replace" }));
    await openOn("media", ["/m/a.wav", "/m/b.wav"]);
    expect(screen.getByTestId("media-ffmpeg-status").textContent).toBe("ffmpeg detected: /usr/bin/ffmpeg");
    expect((screen.getByTestId("media-input") as HTMLInputElement).value).toBe("/m/a.wav");
    fireEvent.change(screen.getByTestId("media-start-ms"), { target: { value: "-5" } });
    fireEvent.change(screen.getByTestId("media-end-ms"), { target: { value: "1200.5" } });
    fireEvent.click(screen.getByTestId("media-trim-run"));
    await settled();
    expect(requestOf("trim_media")).toEqual([
      { inputPath: "/m/a.wav", outputPath: "", startMs: 0, endMs: 1200.5, mode: "copy", reencode: false, quality: null },
    ]);
    expect(screen.getByTestId("advanced-result").textContent).toContain("Trimmed to /m/a (2).wav (native)");
    // A failed undo is reported and leaves the banner with its Undo.
    host.fail("undo_power_action", { code: "NOT_FOUND", message: "That action can no longer be undone.", retryable: false });
    fireEvent.click(screen.getByTestId("advanced-undo"));
    await settled();
    expect(useNotificationStore.getState().notifications.at(-1)).toMatchObject({
      tone: "danger",
      description: "That action can no longer be undone. (NOT_FOUND)",
    });
    expect(screen.getByTestId("advanced-undo")).toBeTruthy();

    type("Quality (1–100)", "");
    fireEvent.click(screen.getByTestId("media-convert-run"));
    await settled();
    expect(requestOf("convert_media")).toEqual([{ inputPath: "/m/a.wav", outputPath: "", targetFormat: "mp3", quality: 80, mode: "copy" }]);
    expect(screen.getByTestId("advanced-result").textContent).toContain("Converted to mp3: /m/a.ogg");
    expect(screen.queryByTestId("advanced-undo")).toBeNull();
  });

  it("counts ffmpeg as missing while its status fails", async () => {
    host.fail("media_tools_status", { code: "INTERNAL", message: "x", retryable: false });
    await openOn("media", ["/m/a.mp4"]);
    expect(screen.getByTestId("media-ffmpeg-status").textContent).toContain("ffmpeg was not found on PATH.");
  });
});

describe("the image panel", () => {
  const context = { clearRect: vi.fn(), drawImage: vi.fn(), beginPath: vi.fn(), moveTo: vi.fn() };
  beforeEach(() => {
    vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(context as unknown as CanvasRenderingContext2D);
    vi.spyOn(HTMLCanvasElement.prototype, "toDataURL").mockReturnValue("data:image/png;base64,AAAA");
  });
  afterEach(() => vi.restoreAllMocks());

  it("draws a large preview on a 720 × 540 canvas and sends the transform's fields", async () => {
    host.on("get_preview", () => ({ content: { type: "image", dataUrl: "data:image/jpeg;base64,BBBB" } }));
    host.on("transform_image", () => ({
      path: "/p/a (2).jpg",
      originalPath: "/p/a.jpg",
      kind: "image",
      bytesWritten: 1,
      mode: "copy",
      width: 40,
      height: 30,
      undoId: "i1",
    }));
    await openOn("image", ["/p/a.jpg"]);
    expect(host.callsOf("get_preview")[0].args).toMatchObject({ path: "/p/a.jpg" });
    const image = screen.getByAltText("Selected image preview");
    Object.defineProperties(image, { naturalWidth: { value: 4000 }, naturalHeight: { value: 3000 } });
    fireEvent.load(image);
    const canvas = screen.getByTestId("image-editor-canvas") as HTMLCanvasElement;
    expect([canvas.width, canvas.height]).toEqual([720, 540]);
    expect(context.drawImage).toHaveBeenCalledWith(image, 0, 0, 720, 540);

    click("90°");
    type("Crop width", "10");
    type("Resize height", "300");
    type("Quality (1–100)", "0");
    click("Apply transform");
    await settled();
    expect(requestOf("transform_image")).toEqual([
      {
        inputPath: "/p/a.jpg",
        outputPath: "",
        format: "preserve",
        quality: 90,
        mode: "copy",
        rotate: 90,
        resize: { width: null, height: 300, mode: "fit" },
        crop: null,
      },
    ]);
    expect(screen.getByTestId("advanced-result").textContent).toContain("Saved /p/a (2).jpg (40×30)");
  });

  it("saves the preview's own data without markup, the canvas after a stroke, and checks the path first", async () => {
    host.on("get_preview", () => ({ content: { type: "image", dataUrl: "data:image/png;base64,CCCC" } }));
    host.on("save_image_data", () => ({ path: "/p/a-annotated.png", originalPath: "/p/a.png", kind: "image", bytesWritten: 1, mode: "copy" }));
    await openOn("image", ["/p/a.png"]);
    click("Save annotated image");
    await settled();
    expect(requestOf("save_image_data")).toEqual([
      {
        sourcePath: "/p/a.png",
        outputPath: "",
        dataUrl: "data:image/png;base64,CCCC",
        format: "preserve",
        quality: 90,
        mode: "copy",
        nameSuffix: "-annotated",
      },
    ]);
    // A stroke on the canvas makes the save send the canvas's PNG instead.
    fireEvent.pointerDown(screen.getByTestId("image-editor-canvas"), { clientX: 5, clientY: 5 });
    click("Save annotated image");
    await settled();
    expect(requestOf("save_image_data").map((request) => (request as { dataUrl: string }).dataUrl)).toEqual([
      "data:image/png;base64,CCCC",
      "data:image/png;base64,AAAA",
    ]);
    type("Image path", " ");
    click("Apply transform");
    await settled();
    expect(screen.getByText("Choose an image first.")).toBeTruthy();
    expect(host.callsOf("transform_image")).toHaveLength(0);
  });

  it("tells when the file is no image", async () => {
    host.on("get_preview", () => ({ content: { type: "pdf" } }));
    await openOn("image", ["/p/doc.pdf"]);
    expect(screen.getByText("This file cannot be shown in the image editor.")).toBeTruthy();
    expect(screen.getByText("No image preview loaded")).toBeTruthy();
  });
});
