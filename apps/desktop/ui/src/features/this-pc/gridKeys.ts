// Arrow, Home and End keys in the folder and drive grids: where the focus goes among the
// enabled cards, or null when the key is not one of them.

export function nextCardIndex(key: string, current: number, enabled: readonly boolean[]): number | null {
  const usable = enabled.flatMap((on, index) => (on ? [index] : []));
  if (!usable.length) return null;
  const at = usable.indexOf(current);
  switch (key) {
    case "ArrowRight":
    case "ArrowDown":
      return at < 0 ? usable[0] : usable[Math.min(at + 1, usable.length - 1)];
    case "ArrowLeft":
    case "ArrowUp":
      return at < 0 ? usable[0] : usable[Math.max(at - 1, 0)];
    case "Home":
      return usable[0];
    case "End":
      return usable[usable.length - 1];
    default:
      return null;
  }
}

/** Moves the focus among the grid's cards (marked data-grid-card) when the key is one of the grid's. */
export function onGridKey(event: React.KeyboardEvent<HTMLElement>): void {
  const cards = [...event.currentTarget.querySelectorAll<HTMLButtonElement>("[data-grid-card]")];
  const current = cards.findIndex((card) => card === document.activeElement);
  const next = nextCardIndex(
    event.key,
    current,
    cards.map((card) => !card.disabled),
  );
  if (next === null) return;
  event.preventDefault();
  cards[next]?.focus();
}
