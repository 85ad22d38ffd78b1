// The frame of the preview and details panes: a titled complementary region with its close
// button; the content belongs to the subsystems that fill it.

import type { CSSProperties, ReactNode } from "react";
import { translate } from "../../i18n/translate";
import { useSettingsStore } from "../../stores/settingsStore";
import { Icon } from "../../ui/Icon";
import { IconButton } from "../../ui/IconButton";

type SidePaneKind = "preview" | "details";

export function SidePane({ kind, style, children }: { kind: SidePaneKind; style?: CSSProperties; children?: ReactNode }) {
  const mutate = useSettingsStore((state) => state.mutate);
  const preview = kind === "preview";
  const title = translate(preview ? "panes.preview" : "panes.details");
  const close = () =>
    void mutate((draft) => {
      if (preview) draft.shell.previewPaneOpen = false;
      else draft.shell.detailsPaneOpen = false;
    });
  return (
    <aside
      aria-label={title}
      data-region={kind}
      data-testid={`${kind}-pane`}
      className="flex h-full min-h-0 shrink-0 flex-col border-l border-border-subtle bg-surface"
      style={style}
    >
      <header className="flex h-[38px] shrink-0 items-center gap-2 border-b border-border-subtle pr-1 pl-3">
        <Icon name={preview ? "eye" : "info"} className="text-secondary" />
        <h2 className="m-0 flex-1 truncate text-md font-semibold">{title}</h2>
        <IconButton
          icon="close"
          size="sm"
          label={translate(preview ? "panes.closePreview" : "panes.closeDetails")}
          tooltip={translate("common.close")}
          onClick={close}
        />
      </header>
      <div className="min-h-0 flex-1 overflow-auto">{children}</div>
    </aside>
  );
}
