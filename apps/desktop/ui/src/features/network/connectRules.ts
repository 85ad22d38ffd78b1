// The connect dialog's rules: which drive letters are free, the default one, the request a
// submit sends, and the favorite a connection adds.

import type { DriveInfo, FavoriteItem } from "../../ipc/generated/records";
import type { NetworkConnection, NetworkConnectionRequest } from "../../ipc/generated/records";

const LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ".split("");

/** Letters some drive holds: its mount label (or, without one, its mount point) starts with "X:". */
export function lettersInUse(drives: readonly Pick<DriveInfo, "mountLabel" | "mountPoint">[]): Set<string> {
  const used = new Set<string>();
  for (const drive of drives) {
    const match = /^([a-z]):/i.exec(drive.mountLabel || drive.mountPoint);
    if (match) used.add(match[1].toUpperCase());
  }
  return used;
}

/** The letters the select offers: D to Z without those in use. */
export const offeredLetters = (used: ReadonlySet<string>): string[] => LETTERS.slice(3).filter((letter) => !used.has(letter));

/** The first free letter from D, else the first free from A, else none. */
export function defaultLetter(used: ReadonlySet<string>): string | null {
  return LETTERS.slice(3).find((letter) => !used.has(letter)) ?? LETTERS.find((letter) => !used.has(letter)) ?? null;
}

export interface ConnectForm {
  address: string;
  letter: string | null;
  username: string;
  password: string;
  remember: boolean;
  bookmark: boolean;
}

/** The request of a submit: the address trimmed, a blank user name and an empty password as null. */
export function connectRequest(form: ConnectForm, mapForm: boolean): NetworkConnectionRequest {
  return {
    uri: form.address.trim(),
    driveLetter: mapForm && form.letter ? `${form.letter}:` : null,
    username: form.username.trim() || null,
    password: form.password === "" ? null : form.password,
    remember: form.remember,
    bookmark: form.bookmark,
  };
}

/** The favorite a connection adds, or null when one with its local path is there already. */
export function connectionFavorite(connection: NetworkConnection, favorites: readonly FavoriteItem[]): FavoriteItem | null {
  if (favorites.some((favorite) => favorite.path === connection.localPath)) return null;
  const pieces = connection.uri.replace(/\/+$/, "").split(/[\\/]/).filter(Boolean);
  return { id: connection.localPath, path: connection.localPath, name: pieces[pieces.length - 1] ?? connection.localPath, kind: "folder" };
}
