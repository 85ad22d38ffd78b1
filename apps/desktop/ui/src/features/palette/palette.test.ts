import { describe, expect, it, vi } from "vitest";
import { buildCommands, looksLikePath, paletteCandidates, type PaletteContext, type PaletteRunner } from "./commands";
import { RECENT_KEY, readRecent, rememberRecent, withRecent } from "./recent";
import { rankCommands, scoreText } from "./score";

describe("scoreText", () => {
  it.each<[string, string, number | null]>([
    ["", "anything", 1],
    ["  ", "anything", 1],
    ["new", "new", 997],
    ["New", "New Tab", 993],
    ["tab", "New Tab", 800 - 8 - 0.7],
    ["nt", "New Tab", 41.65],
    // One greedy walk: the w of "new" is taken, not the word start of "window".
    ["nwt", "new window tab", 24 + 10 + 18 - 0.7],
    ["xz", "New Tab", null],
    ["ta", "at", null],
  ])("%j in %j scores %s", (query, text, score) => {
    const got = scoreText(query, text);
    if (score === null) expect(got).toBeNull();
    else expect(got).toBeCloseTo(score, 10);
  });
});

const command = (title: string, keywords: string[] = [], category = "Commands") => ({ title, keywords, category });

describe("rankCommands", () => {
  it("takes the best of title, subtitle, category and keywords, best first", () => {
    const commands = [command("New Tab", ["create tab", "open tab"]), command("New Window", ["window", "new"]), command("Trash")];
    expect(rankCommands(commands, "new").map((item) => item.title)).toEqual(["New Window", "New Tab"]);
  });

  it("keeps ties in list order, drops what does not match and shows 80 at most", () => {
    const many = Array.from({ length: 100 }, (_, index) => command(`Item ${index}`));
    const ranked = rankCommands([command("Zed"), ...many], "item");
    expect(ranked).toHaveLength(80);
    expect(ranked.slice(0, 3).map((item) => item.title)).toEqual(["Item 0", "Item 1", "Item 2"]);
    expect(rankCommands([command("B one"), command("A one")], "one").map((item) => item.title)).toEqual(["B one", "A one"]);
  });
});

function memoryStorage(initial?: string) {
  const items = new Map<string, string>(initial === undefined ? [] : [[RECENT_KEY, initial]]);
  return { getItem: (key: string) => items.get(key) ?? null, setItem: vi.fn((key: string, value: string) => void items.set(key, value)) };
}

describe("the recent commands", () => {
  it.each<[string | undefined, string[]]>([
    [undefined, []],
    ["not json", []],
    ['{"a":1}', []],
    ['["nav.trash", 4, null, "tab.new"]', ["nav.trash", "tab.new"]],
  ])("read %j as %j", (stored, ids) => expect(readRecent(memoryStorage(stored))).toEqual(ids));

  it("keeps one occurrence at the head and drops the oldest beyond eight", () => {
    expect(withRecent(["a", "nav.trash", "b"], "nav.trash")).toEqual(["nav.trash", "a", "b"]);
    const eight = ["1", "2", "3", "4", "5", "6", "7", "8"];
    expect(withRecent(eight, "9")).toEqual(["9", "1", "2", "3", "4", "5", "6", "7"]);
  });

  it("stores the list, and a storage that refuses changes nothing else", () => {
    const storage = memoryStorage();
    rememberRecent("nav.trash", storage);
    rememberRecent("nav.trash", storage);
    expect(readRecent(storage)).toEqual(["nav.trash"]);
    const refusing = {
      getItem: () => null,
      setItem: () => {
        throw new Error("quota");
      },
    };
    expect(rememberRecent("tab.new", refusing)).toEqual(["tab.new"]);
  });
});

function runner(): PaletteRunner {
  return {
    registered: vi.fn(),
    newTab: vi.fn(),
    goTo: vi.fn(),
    openSettings: vi.fn(),
    toggleHidden: vi.fn(),
    togglePinTab: vi.fn(),
    addBookmark: vi.fn(),
    saveWorkspace: vi.fn(),
    resolveAndGo: vi.fn(async () => undefined),
  };
}

function context(patch: Partial<PaletteContext> = {}): PaletteContext {
  return {
    windowsPlatform: false,
    splitEnabled: false,
    linkedNavigation: false,
    activeTabPinned: false,
    available: () => false,
    recents: [],
    bookmarks: [],
    workspaces: [],
    featureCommands: [],
    run: runner(),
    ...patch,
  };
}

describe("the command list", () => {
  it("leaves out commands whose part of the window is absent and adds them once registered", () => {
    const absent = buildCommands(context()).map((item) => item.id);
    expect(absent.slice(0, 3)).toEqual(["tab.new", "bookmark.add", "workspace.save"]);
    expect(absent).not.toContain("pane.split");
    const present = buildCommands(context({ available: () => true, splitEnabled: true }));
    expect(present.slice(0, 3).map((item) => [item.id, item.title])).toEqual([
      ["tab.new", "New Tab"],
      ["tab.newWindow", "New Window"],
      ["pane.split", "Close split view"],
    ]);
  });

  it("names the computer by the platform, lists every Settings section and the first 15 recent folders", () => {
    const recents = Array.from({ length: 20 }, (_, index) => ({ kind: index === 0 ? "file" : "folder", path: `/r/${index}`, name: `r${index}` }));
    const commands = buildCommands(context({ recents: recents as unknown as PaletteContext["recents"] }));
    expect(commands.find((item) => item.id === "nav.computer")?.title).toBe("Computer");
    expect(buildCommands(context({ windowsPlatform: true })).find((item) => item.id === "nav.computer")?.title).toBe("This PC");
    expect(commands.filter((item) => item.id.startsWith("settings."))).toHaveLength(18);
    const folders = commands.filter((item) => item.id.startsWith("recent:"));
    expect(folders).toHaveLength(15);
    expect(folders[0]).toMatchObject({ id: "recent:/r/1", title: "r1", subtitle: "/r/1", category: "Recent folders" });
  });

  it.each<[string, boolean]>([
    ["C:\\Windows", true],
    ["~/src", true],
    ["shell:Downloads", true],
    ["%APPDATA%", true],
    ["$HOME", true],
    ["tervane://x", true],
    ["HOME", true],
    ["d:", true],
    ["new tab", false],
    ["homework", false],
  ])("%j looks like a path: %s", (query, yes) => expect(looksLikePath(query)).toBe(yes));

  it("puts recent commands first for an empty query, and adds the go-to entry for a path", async () => {
    const run = runner();
    const commands = buildCommands(context({ run }));
    const empty = paletteCandidates(commands, ["nav.trash", "gone", "tab.new"], "", run);
    expect(empty.slice(0, 3).map((item) => [item.id, item.category])).toEqual([
      ["nav.trash", "Recent commands"],
      ["tab.new", "Recent commands"],
      ["bookmark.add", "Commands"],
    ]);
    expect(empty.filter((item) => item.id === "nav.trash")).toHaveLength(1);

    const goTo = paletteCandidates(commands, [], " C:\\Windows ", run).find((item) => item.id === "goto:path");
    expect(goTo?.title).toBe("Go to C:\\Windows");
    await goTo?.run();
    expect(run.resolveAndGo).toHaveBeenCalledWith("C:\\Windows");
    expect(paletteCandidates(commands, [], "trash", run)[0].id).toBe("nav.trash");
  });
});
