import { act, fireEvent, screen } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { registeredAction } from "../../actions/registry";
import { MockHost } from "../../bridge/mockHost";
import { addMessages, translate } from "../../i18n/translate";
import type { ConvertImageRequest } from "../../ipc/generated/records";
import { useBrowserStore } from "../../stores/browserStore";
import { renderInPage } from "../../test/render";
import { quickActionMessages } from "./messages";
import { QuickActionDialog } from "./QuickActionDialog";
import { convertQuality, createQuickActionStore } from "./quickActionStore";
import { refreshAllTabs } from "./refreshTabs";
import { quickActions } from "./windowQuickActions";

addMessages(quickActionMessages);

const converted = (request: ConvertImageRequest, undoId?: string) => ({
  path: request.inputPath.replace(/\.\w+$/, " - Converted.jpg"),
  originalPath: request.inputPath,
  format: request.format,
  width: 1,
  height: 1,
  bytesWritten: 1,
  mode: request.mode ?? "copy",
  ...(undoId ? { undoId } : {}),
});

function harness(convert: (request: ConvertImageRequest, index: number) => unknown = (request, index) => converted(request, `q${index}`)) {
  const log: string[] = [];
  let count = 0;
  const store = createQuickActionStore({
    convertImage: vi.fn(async (request: ConvertImageRequest) => {
      const answer = convert(request, count++);
      if (answer instanceof Error) throw { code: "INVALID_INPUT", message: answer.message, retryable: false };
      return answer as ReturnType<typeof converted>;
    }),
    createPdf: vi.fn(async (request) => ({
      path: `${request.outputDir}/${request.name ?? "Images"}.pdf`,
      pages: request.imagePaths.length,
      bytesWritten: 1,
      pageSize: "fit",
    })),
    undoQuickAction: vi.fn(async (undoId: string) => {
      if (undoId === "gone") throw { code: "NOT_FOUND", message: "That conversion can no longer be undone.", retryable: false };
      return { path: "/p/a.png", bytesWritten: 1 };
    }),
    refreshAllTabs: () => void log.push("refresh"),
    success: (message, durationMs, force) => void log.push(`${force ? "toast" : "notice"} ${message} ${durationMs}`),
    failure: (error, title) => void log.push(`${title}: ${(error as { message: string }).message}`),
    text: (key, values) => translate(`quickActions.${key}`, values),
  });
  return { store, log };
}

const REPLACE = { format: "jpeg", quality: 90, mode: "replace" };

describe("the quick actions", () => {
  it.each([
    ["0", 90],
    ["", 90],
    ["150", 100],
    ["-5", 1],
    ["7.6", 8],
  ])("sends the quality %j as %i", (text, quality) => expect(convertQuality(text)).toBe(quality));

  it("keeps the 30 newest in-place conversions, forces the toast and closes the dialog", async () => {
    const { store, log } = harness();
    const paths = Array.from({ length: 31 }, (_, index) => `/p/${index}.png`);
    store.getState().open("convert", paths);
    expect(await store.getState().convertImages(paths, REPLACE)).toHaveLength(31);
    expect(store.getState().quickUndoStack).toEqual(Array.from({ length: 30 }, (_, index) => `q${index + 1}`));
    expect(log).toEqual(["refresh", "toast Converted 31 image(s) in place. Press Ctrl+Z to undo. 3000"]);
    expect(store.getState().dialog).toBeNull();

    await store.getState().convertImages(["/p/c.png"], { ...REPLACE, mode: "copy" });
    expect(store.getState().quickUndoStack).toHaveLength(30);
    expect(log.at(-1)).toBe("toast Converted 1 image(s): /p/c - Converted.jpg 3000");
  });

  it("stops at the first failure, keeping the earlier conversion and its undo", async () => {
    const { store, log } = harness((request, index) => (index === 1 ? new Error("The image appears to be damaged.") : converted(request, `q${index}`)));
    store.getState().open("convert", ["/p/a.png", "/p/b.png", "/p/c.png"]);
    expect(await store.getState().convertImages(["/p/a.png", "/p/b.png", "/p/c.png"], REPLACE)).toBeUndefined();
    expect(store.getState()).toMatchObject({ quickUndoStack: ["q0"], busy: false, error: "The image appears to be damaged." });
    expect(store.getState().dialog).not.toBeNull();
    expect(log).toEqual(["Could not convert image: The image appears to be damaged."]);
  });

  it("undoes the newest conversion, and keeps an entry whose undo fails", async () => {
    const { store, log } = harness();
    await store.getState().convertImages(["/p/a.png"], REPLACE);
    store.setState({ quickUndoStack: ["q0", "gone"] });
    expect(await store.getState().undoLast()).toBe(false);
    expect(store.getState().quickUndoStack).toEqual(["q0", "gone"]);
    store.setState({ quickUndoStack: ["gone", "q0"] });
    expect(await store.getState().undoLast()).toBe(true);
    expect(store.getState().quickUndoStack).toEqual(["gone"]);
    expect(log.slice(-3)).toEqual(["Could not undo conversion: That conversion can no longer be undone.", "refresh", "notice Image conversion undone. 2500"]);
  });

  it("refuses an empty selection and sends a blank PDF name as null", async () => {
    const { store } = harness();
    expect(await store.getState().convertImages([], REPLACE)).toBeUndefined();
    expect(store.getState().error).toBe("Select at least one image.");
    const result = await store.getState().createPdf({ imagePaths: ["/p/b.JPG", "/p/a.png"], outputDir: "/p", name: "   ", pageSize: "a4" });
    expect(result).toMatchObject({ path: "/p/Images.pdf", pages: 2 });
  });
});

describe("the quick action dialog", () => {
  let host: MockHost;
  beforeEach(() => {
    quickActions.setState({ dialog: null, busy: false, error: null, quickUndoStack: [] });
    useBrowserStore.setState({ tabs: [], activeTabId: null, platform: "linux" });
    host = new MockHost().install();
    renderInPage(<QuickActionDialog />);
  });

  it("asks for an output folder, then creates the PDF in the order given", async () => {
    host.on("create_pdf_from_images", ({ request }) => ({
      path: "/p/b.pdf",
      pages: (request as { imagePaths: string[] }).imagePaths.length,
      bytesWritten: 1,
      pageSize: "fit",
    }));
    act(() => void registeredAction("quickPdf")!.run({ tabId: "t1", paths: ["/p/b.JPG", "/p/a.png"] }));
    expect((screen.getByLabelText("Output folder") as HTMLInputElement).value).toBe("/p");
    expect((screen.getByLabelText("PDF file name (optional)") as HTMLInputElement).placeholder).toBe("Images");
    fireEvent.change(screen.getByLabelText("Output folder"), { target: { value: " " } });
    fireEvent.click(screen.getByTestId("quick-action-run"));
    expect(screen.getByText("Choose an output folder.")).toBeTruthy();
    fireEvent.change(screen.getByLabelText("Output folder"), { target: { value: "/out" } });
    fireEvent.click(screen.getByTestId("quick-action-run"));
    await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
    expect(host.callsOf("create_pdf_from_images").map((call) => call.args.request)).toEqual([
      { imagePaths: ["/p/b.JPG", "/p/a.png"], outputDir: "/out", name: null, pageSize: "fit" },
    ]);
    expect(quickActions.getState().dialog).toBeNull();
  });

  it("puts an in-place conversion where Ctrl+Z finds it", async () => {
    host.on("convert_image", ({ request }) => converted(request as ConvertImageRequest, "q9"));
    host.on("undo_quick_action", () => ({ path: "/p/a.png", bytesWritten: 1 }));
    act(() => void registeredAction("quickConvert")!.run({ tabId: "t1", paths: ["/p/a.png"] }));
    expect(registeredAction("undoQuickAction")!.ready!()).toBe(false);
    await act(() => quickActions.getState().convertImages(["/p/a.png"], REPLACE));
    expect(registeredAction("undoQuickAction")!.ready!()).toBe(true);
    await act(async () => void (await registeredAction("undoQuickAction")!.run({ tabId: "t1", paths: [] })));
    expect(host.callsOf("undo_quick_action").map((call) => call.args)).toEqual([{ undoId: "q9" }]);
  });
});

describe("relisting after a change in place", () => {
  it("lists the tabs on disk first, then the virtual ones", () => {
    const tabOf = (id: string, provider: string) => ({ id, location: { provider, path: `/${id}`, display: id } });
    const refreshed: string[] = [];
    useBrowserStore.setState({
      tabs: [tabOf("s", "search"), tabOf("l", "local"), tabOf("g", "gallery"), tabOf("t", "trash"), tabOf("k", "tag")] as never,
      refresh: async (id: string) => void refreshed.push(id),
    });
    refreshAllTabs();
    expect(refreshed).toEqual(["l", "t", "k", "s", "g"]);
  });
});
