// What every viewer is handed besides its content: where it is drawn and the actions offered.

export type RendererVariant = "pane" | "overlay" | "column" | "gallery";

export interface PreviewActions {
  onOpen?: () => void;
  onOpenWith?: () => void;
  onShowInFolder?: () => void;
}
