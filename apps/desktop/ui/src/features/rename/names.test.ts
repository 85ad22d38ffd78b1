import { describe, expect, it } from "vitest";
import { extensionChanges, extensionOf, joinChildPath, stemLength, uniqueItemName, validateItemName } from "./names";

const local = (names: string[]) => ({ location: { provider: "local" }, entries: names.map((name) => ({ id: `/d/${name}`, name })) });
const renamed = { id: "/d/old.txt", name: "old.txt" };

describe("validateItemName", () => {
  const folder = local(["old.txt", "Report.txt", "caf\u00e9", ".hidden"]);
  const cases: [string, string, string | null][] = [
    // name, platform, message key
    ["", "linux", "rename.errors.empty"],
    ["   ", "windows", "rename.errors.empty"],
    [".", "linux", "rename.errors.invalid"],
    ["..", "windows", "rename.errors.invalid"],
    ["a/b", "linux", "rename.errors.invalid"],
    ["a\u0000b", "linux", "rename.errors.invalid"],
    ["con.txt", "windows", "rename.errors.reserved"],
    ["LPT1", "windows", "rename.errors.reserved"],
    ["COM10", "windows", null],
    ["a?b", "windows", "rename.errors.invalidWindows"],
    ["a\\b", "windows", "rename.errors.invalidWindows"],
    ["tab\there", "windows", "rename.errors.invalidWindows"],
    ["ends.", "windows", "rename.errors.trailing"],
    ["ends ", "windows", "rename.errors.trailing"],
    ["a".repeat(256), "windows", "rename.errors.tooLong"],
    ["a".repeat(255), "windows", null],
    ["report.TXT", "windows", "rename.errors.exists"],
    // On Linux the Windows rules do not apply.
    ["con.txt", "linux", null],
    ["LPT1", "linux", null],
    ["a?b", "linux", null],
    ["a\\b", "linux", null],
    ["ends.", "linux", null],
    // 255 UTF-8 bytes pass, 256 do not: "é" takes two.
    ["\u00e9".repeat(127) + "a", "linux", null],
    ["\u00e9".repeat(128), "linux", "rename.errors.tooLong"],
    // Names compare after NFC, and without case folding on Linux.
    ["cafe\u0301", "linux", "rename.errors.exists"],
    ["report.TXT", "linux", null],
    ["Report.txt", "linux", "rename.errors.exists"],
    // Hidden entries count.
    [".hidden", "linux", "rename.errors.exists"],
    ["old.txt", "linux", null],
  ];
  it.each(cases)("%j on %s gives %s", (name, platform, expected) => {
    expect(validateItemName(name, renamed, folder, platform)).toBe(expected);
  });

  it("refuses a valid name outside a local folder", () => {
    expect(validateItemName("fine", renamed, { ...folder, location: { provider: "search" } }, "linux")).toBe("browser.reason.readOnlyProvider");
  });
});

describe("uniqueItemName", () => {
  const cases: [string, string[], boolean, string, string][] = [
    ["New folder", ["New folder", "New folder (2)"], true, "linux", "New folder (3)"],
    ["New Text Document.txt", ["New Text Document.txt"], false, "linux", "New Text Document (2).txt"],
    ["archive.tar.gz", ["archive.tar.gz"], false, "linux", "archive.tar (2).gz"],
    // Folders are never split at a period.
    ["v1.2", ["v1.2"], true, "linux", "v1.2 (2)"],
    [".profile", [".profile"], false, "linux", ".profile (2)"],
    ["free.txt", ["other.txt"], false, "linux", "free.txt"],
    ["New folder", ["new folder"], true, "linux", "New folder"],
    ["New folder", ["new folder"], true, "windows", "New folder (2)"],
    ["caf\u00e9", ["cafe\u0301"], true, "linux", "caf\u00e9 (2)"],
  ];
  it.each(cases)("%j beside %j (folder %s, %s) is %j", (name, existing, isFolder, platform, expected) => {
    expect(uniqueItemName(name, existing, isFolder, platform)).toBe(expected);
  });

  it("takes the time once every number up to 99999 is taken", () => {
    const taken = ["x", ...Array.from({ length: 99998 }, (_, index) => `x (${index + 2})`)];
    expect(uniqueItemName("x", taken, true, "linux", 1234)).toBe("x (1234)");
  });
});

describe("extensions and the selected stem", () => {
  it.each([
    ["report.txt", "report.md", true],
    ["report.txt", "report.TXT", false],
    ["archive.tar.gz", "archive.tar.bz2", true],
    ["notes", "notes.v2 final", false],
    [".bashrc", ".profile", false],
    ["a.txt", "a.", true],
    ["photo.jpg", "photo.averyveryverylongext", true],
  ])("%s to %s changes the extension: %s", (from, to, changes) => {
    expect(extensionChanges(from, to)).toBe(changes);
  });

  it.each([
    ["report.txt", "txt"],
    ["trailing.", ""],
    [".bashrc", ""],
    ["a.b c", ""],
    ["x." + "e".repeat(16), "e".repeat(16)],
    ["x." + "e".repeat(17), ""],
  ])("the extension of %j is %j", (name, extension) => {
    expect(extensionOf(name)).toBe(extension);
  });

  it.each([
    ["report.final.txt", false, 12],
    [".bashrc", false, 7],
    ["README", false, 6],
    ["v1.2", true, 4],
  ])("%j (folder %s) selects %i characters", (name, isFolder, length) => {
    expect(stemLength(name, isFolder)).toBe(length);
  });

  it.each([
    ["/d", "x", "linux", "/d/x"],
    ["/", "x", "linux", "/x"],
    ["C:\\", "x", "windows", "C:\\x"],
    ["C:\\d", "x", "windows", "C:\\d\\x"],
  ])("joins %j and %j on %s", (folder, name, platform, path) => {
    expect(joinChildPath(folder, name, platform)).toBe(path);
  });
});
