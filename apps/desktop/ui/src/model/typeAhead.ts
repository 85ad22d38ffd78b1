// Jump-to-name: typed characters gather for a second and pick the next matching label.

export const TYPE_AHEAD_RESET_MS = 1000;

export interface TypeAheadState {
  text: string;
  lastIndex: number;
}

export const EMPTY_TYPE_AHEAD: TypeAheadState = { text: "", lastIndex: -1 };

const lower = (text: string) => text.toLocaleLowerCase();

function isOneCharacterRepeated(text: string): boolean {
  const characters = [...text];
  return characters.every((character) => character === characters[0]);
}

/** The next state and the index of the matched label, or -1 when nothing matched. */
export function typeAhead(state: TypeAheadState, character: string, labels: readonly string[]): { state: TypeAheadState; index: number } {
  const text = state.text + character;
  const needle = lower(text);
  let index = -1;
  if (isOneCharacterRepeated(needle)) {
    const first = [...needle][0];
    const candidates: number[] = [];
    labels.forEach((label, position) => {
      if (lower(label).startsWith(first)) candidates.push(position);
    });
    if (candidates.length) index = candidates.find((position) => position > state.lastIndex) ?? candidates[0];
  } else {
    index = labels.findIndex((label) => lower(label).startsWith(needle));
    if (index < 0) index = labels.findIndex((label) => lower(label).includes(needle));
  }
  return { state: { text, lastIndex: index >= 0 ? index : state.lastIndex }, index };
}
