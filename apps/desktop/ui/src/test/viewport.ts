// The virtualised views draw the rows that fit their viewport, which the test document gives no
// size: the tests of a file give every element one while they run.

import { afterAll, beforeAll } from "vitest";

export function giveElementsASize(height = 600, width = 900): void {
  beforeAll(() => {
    Object.defineProperty(HTMLElement.prototype, "clientHeight", { configurable: true, get: () => height });
    Object.defineProperty(HTMLElement.prototype, "clientWidth", { configurable: true, get: () => width });
  });
  afterAll(() => {
    Reflect.deleteProperty(HTMLElement.prototype, "clientHeight");
    Reflect.deleteProperty(HTMLElement.prototype, "clientWidth");
  });
}
