// The context-menu key and Shift+F10 open the menu that a right-click would: on the active item
// (else the first selected one) just below it, else the folder background's near the view's corner.

const ITEM_MENU_OFFSET_X_PX = 24;
const BACKGROUND_MENU_OFFSET_PX = { x: 24, y: 48 };

export function openMenuFromKeyboard(view: HTMLElement, entryId: string | null): void {
  const item = entryId ? [...view.querySelectorAll<HTMLElement>("[data-entry-id]")].find((element) => element.dataset.entryId === entryId) : undefined;
  const target = item ?? view;
  const box = target.getBoundingClientRect();
  const [x, y] = item ? [box.left + ITEM_MENU_OFFSET_X_PX, box.bottom] : [box.left + BACKGROUND_MENU_OFFSET_PX.x, box.top + BACKGROUND_MENU_OFFSET_PX.y];
  target.dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true, clientX: x, clientY: y, button: 2 }));
}
