// The redo key the menus show: Ctrl+Y, or Ctrl+Shift+Z in the macOS-style preset. The keys
// themselves are the window's key handler's.

export function redoShortcut(preset: string): string {
  return preset === "macos-style" ? "Ctrl+Shift+Z" : "Ctrl+Y";
}
