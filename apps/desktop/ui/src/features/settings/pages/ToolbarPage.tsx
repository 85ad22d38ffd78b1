// The command bar's items: the same controls as the bar's own customiser.

import { ToolbarControls } from "../ToolbarCustomizer";

export function ToolbarPage() {
  return <ToolbarControls />;
}
