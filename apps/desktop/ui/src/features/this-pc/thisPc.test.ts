import { describe, expect, it } from "vitest";
import type { DriveInfo } from "../../ipc/generated/records";
import { actionEntry, capacityOf, flagKeys, kindTextKey, mediaTextKey } from "./driveTexts";
import { nextCardIndex } from "./gridKeys";

const drive = (fields: Partial<DriveInfo>): DriveInfo => ({
  id: "/media/stick",
  label: "STICK",
  name: "STICK",
  mountPoint: "/media/stick",
  mountLabel: "",
  fsType: "vfat",
  kind: "removable",
  mediaType: "",
  device: "/dev/sdb1",
  readOnly: false,
  removable: true,
  optical: false,
  network: false,
  ejectable: false,
  canUnmount: false,
  canMount: false,
  mountState: "mounted",
  source: "udisks2",
  ...fields,
});

describe("drive texts", () => {
  it("takes the used percent from the clamped free bytes", () => {
    const cases: [Partial<DriveInfo>, number, number][] = [
      [{ totalBytes: 1000, freeBytes: 250 }, 750, 75],
      [{ totalBytes: 1000, freeBytes: 2000 }, 0, 0],
      [{ totalBytes: 1000, freeBytes: -5 }, 1000, 100],
      [{ totalBytes: 3, freeBytes: 2 }, 1, 33],
      [{ totalBytes: 0, freeBytes: 0 }, 0, 0],
      [{}, 0, 0],
    ];
    for (const [fields, used, percent] of cases) expect(capacityOf(drive(fields)), JSON.stringify(fields)).toMatchObject({ used, percent });
  });

  it("names the media by its type, else its kind, and the kind by its table", () => {
    const media: [string, string, string][] = [
      ["ssd", "fixed", "driveProps.media.ssd"],
      ["", "optical", "driveProps.media.optical"],
      ["", "root", "driveProps.media.root"],
      ["", "fixed", "driveProps.media.unknown"],
      ["tape", "fixed", "driveProps.media.unknown"],
    ];
    for (const [mediaType, kind, key] of media) expect(mediaTextKey({ mediaType, kind })).toBe(key);
    const kinds: [string, string][] = [
      ["fixed", "driveProps.kind.fixed"],
      ["ramdisk", "driveProps.kind.ramdisk"],
      ["root", "driveProps.kind.root"],
      ["cdrom", "driveProps.kind.unknown"],
    ];
    for (const [kind, key] of kinds) expect(kindTextKey({ kind })).toBe(key);
  });

  it("offers Mount, else Eject, else Disconnect for a network drive, else Unmount", () => {
    const cases: [Partial<DriveInfo>, string, string, boolean][] = [
      [{ canMount: true, ejectable: true, mountState: "unmounted" }, "driveProps.mount", "mount", true],
      [{ ejectable: true, canUnmount: true }, "driveProps.eject", "eject", true],
      [{ network: true, canUnmount: true }, "driveProps.disconnect", "unmount", true],
      [{ kind: "fixed", removable: false }, "driveProps.unmount", "unmount", false],
      [{ canUnmount: true }, "driveProps.unmount", "unmount", true],
    ];
    for (const [fields, labelKey, action, enabled] of cases) expect(actionEntry(drive(fields)), JSON.stringify(fields)).toEqual({ labelKey, action, enabled });
  });

  it("lists the set flags, then mounted or not", () => {
    expect(flagKeys(drive({ readOnly: true, optical: true, removable: false, mountState: "unmounted" }))).toEqual([
      "driveProps.flags.readOnly",
      "driveProps.flags.optical",
      "driveProps.flags.unmounted",
    ]);
  });
});

describe("grid keys", () => {
  it("moves among the enabled cards and stays at the ends", () => {
    const enabled = [true, false, true, true];
    const cases: [string, number, number | null][] = [
      ["ArrowRight", 0, 2],
      ["ArrowDown", 3, 3],
      ["ArrowLeft", 2, 0],
      ["ArrowUp", 0, 0],
      ["ArrowRight", -1, 0],
      ["Home", 3, 0],
      ["End", 0, 3],
      ["Enter", 0, null],
    ];
    for (const [key, from, to] of cases) expect(nextCardIndex(key, from, enabled), `${key} from ${from}`).toBe(to);
    expect(nextCardIndex("End", 0, [false])).toBeNull();
  });
});
