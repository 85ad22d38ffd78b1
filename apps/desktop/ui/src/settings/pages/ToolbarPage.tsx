// The command bar's items: the same controls as the bar's own customiser.

import { ToolbarControls } from "../../chrome/commandBar/ToolbarCustomizer";

export function ToolbarPage() {
  return <ToolbarControls />;
}
