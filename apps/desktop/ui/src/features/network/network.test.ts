import { describe, expect, it } from "vitest";
import type { FavoriteItem } from "../../ipc/generated/records";
import type { NetworkConnection } from "../../ipc/generated/records";
import { connectionFavorite, connectRequest, defaultLetter, lettersInUse, offeredLetters, type ConnectForm } from "./connectRules";

const mounted = (mountLabel: string, mountPoint = "") => ({ mountLabel, mountPoint });

describe("drive letters", () => {
  it("leaves out the letters in use and picks the first free one from D", () => {
    const used = lettersInUse([mounted("C:"), mounted("d:\\"), mounted("", "E:\\"), mounted("Data", "/mnt/data")]);
    expect([...used].sort()).toEqual(["C", "D", "E"]);
    expect(offeredLetters(used).slice(0, 2)).toEqual(["F", "G"]);
    expect(defaultLetter(used)).toBe("F");
  });

  it("falls back to A to C when D to Z are taken, and to none when all are", () => {
    const dToZ = new Set("DEFGHIJKLMNOPQRSTUVWXYZ".split(""));
    expect(defaultLetter(dToZ)).toBe("A");
    expect(defaultLetter(new Set([...dToZ, "A", "B", "C"]))).toBeNull();
  });
});

describe("the connect request", () => {
  const form = (fields: Partial<ConnectForm>): ConnectForm => ({
    address: " smb://nas/media ",
    letter: "F",
    username: "",
    password: "",
    remember: false,
    bookmark: true,
    ...fields,
  });

  it("trims the address and user name, sends blanks as null and a spaced password unchanged", () => {
    const cases: [Partial<ConnectForm>, boolean, Partial<ReturnType<typeof connectRequest>>][] = [
      [{ username: "   ", password: "" }, false, { uri: "smb://nas/media", username: null, password: null, driveLetter: null }],
      [{ username: " ann ", password: " " }, false, { username: "ann", password: " " }],
      [{ password: "s3cret" }, true, { driveLetter: "F:", password: "s3cret" }],
      [{ letter: null }, true, { driveLetter: null }],
    ];
    for (const [fields, map, expected] of cases) expect(connectRequest(form(fields), map), JSON.stringify(fields)).toMatchObject(expected);
  });
});

describe("the favorite of a connection", () => {
  const connection = (uri: string, localPath: string): NetworkConnection => ({
    id: localPath,
    uri,
    localPath,
    display: uri,
    mappedDrive: false,
    remembered: false,
  });
  const existing: FavoriteItem[] = [{ id: "/mnt/old", path: "/mnt/old", name: "old", kind: "folder" }];

  it("is named by the address's last piece and added once", () => {
    expect(connectionFavorite(connection("\\\\server\\media", "M:\\"), existing)).toEqual({ id: "M:\\", path: "M:\\", name: "media", kind: "folder" });
    expect(connectionFavorite(connection("smb://nas/films/", "/run/gvfs/films"), existing)?.name).toBe("films");
    expect(connectionFavorite(connection("", "/run/gvfs/x"), existing)?.name).toBe("/run/gvfs/x");
    expect(connectionFavorite(connection("smb://nas/old", "/mnt/old"), existing)).toBeNull();
  });
});
