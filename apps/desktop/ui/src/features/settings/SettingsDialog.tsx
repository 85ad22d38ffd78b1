// The Settings dialog: the pages in a navigation column, the open page, and a footer with the
// section reset, the reset of everything (after a confirmation) and the saving state. Nothing
// waits for a Save button: every control writes through the settings holder at once.

import { useState, type ComponentType } from "react";
import { translate } from "../../i18n/translate";
import { useSettingsStore } from "../../stores/settingsStore";
import { useUiStore } from "../../stores/uiStore";
import { Button } from "../../ui/Button";
import { cn } from "../../ui/cn";
import { Dialog } from "../../ui/Dialog";
import { NearbySettingsPage } from "../nearby";
import { PluginsPage } from "../plugins";
import { SearchSettingsPage } from "../search-settings";
import { AboutPage } from "./pages/AboutPage";
import { ActionsPage } from "./pages/ActionsPage";
import { AdvancedPage } from "./pages/AdvancedPage";
import { AppearancePage } from "./pages/AppearancePage";
import { CloudPage } from "./pages/CloudPage";
import { ExtrasPage } from "./pages/ExtrasPage";
import { GeneralPage } from "./pages/GeneralPage";
import { IntegrationsPage } from "./pages/IntegrationsPage";
import { KeybindingsPage } from "./pages/KeybindingsPage";
import { PreviewPage } from "./pages/PreviewPage";
import { ProvidersPage } from "./pages/ProvidersPage";
import { SidebarPage } from "./pages/SidebarPage";
import { TagsPage } from "./pages/TagsPage";
import { ToolbarPage } from "./pages/ToolbarPage";
import { ViewsPage } from "./pages/ViewsPage";
import { SETTINGS_PAGES, pageFor, resetSectionOf, type SettingsPageId } from "./pages";

const PAGE_BODIES: Record<SettingsPageId, ComponentType> = {
  appearance: AppearancePage,
  general: GeneralPage,
  views: ViewsPage,
  sidebar: SidebarPage,
  tags: TagsPage,
  actions: ActionsPage,
  nearby: NearbySettingsPage,
  preview: PreviewPage,
  integrations: IntegrationsPage,
  cloud: CloudPage,
  toolbar: ToolbarPage,
  extras: ExtrasPage,
  keybindings: KeybindingsPage,
  plugins: PluginsPage,
  search: SearchSettingsPage,
  providers: ProvidersPage,
  advanced: AdvancedPage,
  about: AboutPage,
};

function Footer({ page }: { page: SettingsPageId }) {
  const saving = useSettingsStore((state) => state.saving);
  const resetSection = useSettingsStore((state) => state.resetSection);
  const closeSettings = useUiStore((state) => state.closeSettings);
  const [confirming, setConfirming] = useState(false);
  const section = resetSectionOf(page);
  if (confirming) {
    return (
      <div className="flex w-full items-center gap-2">
        <span className="flex-1 font-medium text-primary">{translate("settings.dialog.confirmResetAllQuestion")}</span>
        <Button variant="danger" onClick={() => void resetSection(null).then(() => setConfirming(false))}>
          {translate("settings.dialog.confirmResetAll")}
        </Button>
        <Button onClick={() => setConfirming(false)}>{translate("common.cancel")}</Button>
      </div>
    );
  }
  return (
    <div className="flex w-full items-center gap-2">
      <Button disabled={!section || saving} onClick={() => section && void resetSection(section)}>
        {translate("settings.dialog.resetSection")}
      </Button>
      <Button variant="ghost" onClick={() => setConfirming(true)}>
        {translate("settings.dialog.resetAll")}
      </Button>
      <span role="status" aria-live="polite" className="flex-1 text-right text-sm text-tertiary">
        {translate(saving ? "status.saving" : "status.saved")}
      </span>
      <Button variant="primary" onClick={closeSettings}>
        {translate("common.close")}
      </Button>
    </div>
  );
}

function Navigation({ page, onOpen }: { page: SettingsPageId; onOpen: (page: SettingsPageId) => void }) {
  return (
    <nav aria-label={translate("settings.dialog.navigation")} className="w-48 shrink-0 overflow-y-auto border-r border-border-subtle p-1 pr-3">
      <ul className="flex flex-col gap-0.5">
        {SETTINGS_PAGES.map(({ id }) => (
          <li key={id}>
            <button
              type="button"
              aria-current={id === page ? "page" : undefined}
              onClick={() => onOpen(id)}
              className={cn(
                // Rows low enough that every page's name shows in a window 800 px high; a name longer than
                // the column wraps at its spaces rather than being cut.
                "flex min-h-(--control-height-sm) w-full items-center rounded-md px-2.5 py-1 text-left text-md leading-snug text-secondary transition-colors duration-150",
                "hover:bg-hover hover:text-primary aria-[current=page]:bg-accent-soft aria-[current=page]:font-medium aria-[current=page]:text-accent",
              )}
            >
              {translate(`settings.pages.${id}`)}
            </button>
          </li>
        ))}
      </ul>
    </nav>
  );
}

/** Drawn only while open, so that its page and pending confirmation start afresh each time. */
function OpenSettingsDialog({ asked }: { asked: string | null }) {
  const closeSettings = useUiStore((state) => state.closeSettings);
  const [page, setPage] = useState<SettingsPageId>(() => pageFor(asked));
  const Body = PAGE_BODIES[page];
  return (
    <Dialog
      open
      onOpenChange={(open) => !open && closeSettings()}
      title={translate("settings.dialog.title")}
      description={translate("settings.dialog.description")}
      size="xl"
      className="h-[min(720px,88vh)]"
      footer={<Footer page={page} />}
    >
      <div className="flex h-full min-h-0 gap-5">
        <Navigation page={page} onOpen={setPage} />
        {/* Keyed by the page, so that each page opens at its top. */}
        <section key={page} aria-labelledby="settings-page-heading" className="min-w-0 flex-1 overflow-y-auto pr-1" data-testid="settings-page">
          <h2 id="settings-page-heading" className="mb-4 text-lg font-semibold text-primary">
            {translate(`settings.pages.${page}`)}
          </h2>
          <Body />
        </section>
      </div>
    </Dialog>
  );
}

export function SettingsDialog() {
  const open = useUiStore((state) => state.settingsOpen);
  const asked = useUiStore((state) => state.settingsSection);
  const loaded = useSettingsStore((state) => state.settings !== null);
  if (!open || !loaded) return null;
  return <OpenSettingsDialog key={asked ?? ""} asked={asked} />;
}
