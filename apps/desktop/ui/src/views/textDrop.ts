// Text dropped on the address bar or a breadcrumb: the first usable line is resolved by the back
// end and the active tab goes there; failures are ignored, as a stray drop should be.

import type { DragEvent } from "react";
import type { Location } from "../model/locations";
import { api } from "../ipc/api";
import { openPlace } from "./navigation";

const TEXT_TYPES = ["text/uri-list", "text/plain"];

/** The first line of the dropped texts that is neither empty nor a URI-list comment. */
export function droppedLine(uriList: string, plain: string): string | null {
  for (const line of `${uriList}\n${plain}`.split(/\r?\n/)) {
    const trimmed = line.trim();
    if (trimmed && !trimmed.startsWith("#")) return trimmed;
  }
  return null;
}

export function acceptTextDrag(event: DragEvent): void {
  if (!TEXT_TYPES.some((type) => event.dataTransfer.types.includes(type))) return;
  event.preventDefault();
  event.dataTransfer.dropEffect = "link";
}

/** `accept` decides which resolved places are taken; the bar takes any, a segment only folders and archives. */
export async function dropText(event: DragEvent, accept: (location: Location) => boolean): Promise<void> {
  const line = droppedLine(event.dataTransfer.getData("text/uri-list"), event.dataTransfer.getData("text/plain"));
  if (!line) return;
  event.preventDefault();
  event.stopPropagation();
  let location: Location;
  try {
    location = await api.resolve_path_input({ input: line });
  } catch {
    return;
  }
  if (accept(location)) openPlace(location, location.provider === "local");
}

/** The columns and tree views take a dropped link or text to a local place. */
export const localTextDrop = {
  onDragOver: acceptTextDrag,
  onDrop: (event: DragEvent) => void dropText(event, (location) => location.provider === "local"),
};
