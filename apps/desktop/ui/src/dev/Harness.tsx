// The development view of the interface kit (?view=harness): every primitive in the current
// theme, wired to the real stores, so that looks and keyboard behaviour can be checked in one place.

import { useState, type ReactNode } from "react";
import { announce } from "../features/feedback";
import { formatNumber } from "../i18n/format";
import { translate } from "../i18n/translate";
import { useNotificationStore } from "../stores/notificationStore";
import { useSettingsStore } from "../stores/settingsStore";
import { Button } from "../ui/Button";
import { Callout } from "../ui/Callout";
import { Dialog } from "../ui/Dialog";
import { EmptyState, Skeleton, Spinner } from "../ui/Feedback";
import { Icon } from "../ui/Icon";
import { IconButton } from "../ui/IconButton";
import { ICONS, type IconName } from "../ui/icons";
import { ContextMenu, DropdownMenu } from "../ui/Menu";
import { Select } from "../ui/Select";
import { Switch } from "../ui/Switch";
import { Tabs, TabsContent, TabsList, TabsTrigger } from "../ui/Tabs";
import { TextField } from "../ui/TextField";

const FONT_SCALES = [0.75, 1, 1.25, 1.5];

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section
      aria-label={title}
      className="mb-4 flex min-w-0 break-inside-avoid flex-col gap-3 rounded-lg border border-border-subtle bg-surface p-4 shadow-(--shadow-sm)"
    >
      <h2 className="text-sm font-semibold tracking-wide text-tertiary uppercase">{title}</h2>
      {children}
    </section>
  );
}

function AppearanceControls() {
  const settings = useSettingsStore((state) => state.settings);
  const mutate = useSettingsStore((state) => state.mutate);
  if (!settings) return null;
  const dark = document.documentElement.dataset.theme === "dark";
  return (
    <div className="flex flex-wrap items-end gap-5">
      <Switch
        label={translate("harness.darkTheme")}
        checked={dark}
        onCheckedChange={(on) => void mutate((draft) => void (draft.appearance.theme = on ? "dark" : "light"))}
      />
      <Switch
        label={translate("harness.compactRows")}
        checked={settings.appearance.density === "compact"}
        onCheckedChange={(on) => void mutate((draft) => void (draft.appearance.density = on ? "compact" : "comfortable"))}
      />
      <div className="w-32">
        <Select
          label={translate("harness.fontScale")}
          size="sm"
          value={String(settings.appearance.fontScale)}
          onValueChange={(value) => void mutate((draft) => void (draft.appearance.fontScale = Number(value)))}
          options={FONT_SCALES.map((scale) => ({ value: String(scale), label: `${formatNumber(scale * 100)}%` }))}
        />
      </div>
    </div>
  );
}

function ButtonsSection() {
  const settings = useSettingsStore((state) => state.settings);
  const mutate = useSettingsStore((state) => state.mutate);
  const [pinned, setPinned] = useState(true);
  const compact = settings?.appearance.density === "compact";
  return (
    <Section title={translate("harness.buttons")}>
      <div className="flex flex-wrap gap-2">
        <Button variant="primary">{translate("common.open")}</Button>
        <Button>{translate("common.cancel")}</Button>
        <Button variant="ghost">{translate("common.refresh")}</Button>
        <Button variant="subtle">{translate("common.clear")}</Button>
        <Button variant="danger">
          <Icon name="trash" />
          {translate("common.remove")}
        </Button>
      </div>
      <div className="flex flex-wrap items-center gap-2">
        <Button size="sm" variant="primary">
          {translate("common.start")}
        </Button>
        <Button size="sm">{translate("common.stop")}</Button>
        <Button size="sm" disabled>
          {translate("common.retry")}
        </Button>
        <span className="mx-1 h-5 w-px bg-border-subtle" aria-hidden="true" />
        <IconButton icon="minus" label={translate("window.minimize")} />
        <IconButton icon="eye" label={translate("status.view")} active={pinned} onClick={() => setPinned(!pinned)} />
        <IconButton icon="refresh" size="sm" label={translate("common.refresh")} />
      </div>
      <div>
        <DropdownMenu.Root>
          <DropdownMenu.Trigger asChild>
            <Button>
              {translate("status.view")}
              <Icon name="chevronDown" size={14} />
            </Button>
          </DropdownMenu.Trigger>
          <DropdownMenu.Content>
            <DropdownMenu.Label>{translate("status.view")}</DropdownMenu.Label>
            <DropdownMenu.Item icon="copy" label={translate("common.copyDetails")} shortcut="Ctrl+C" />
            <DropdownMenu.Item icon="refresh" label={translate("common.refresh")} shortcut="F5" />
            <DropdownMenu.Item icon="undo" label={translate("common.reset")} disabled />
            <DropdownMenu.Separator />
            <DropdownMenu.CheckItem
              label={translate("harness.compactRows")}
              checked={compact}
              onCheckedChange={(on) => void mutate((draft) => void (draft.appearance.density = on ? "compact" : "comfortable"))}
            />
            <DropdownMenu.Sub>
              <DropdownMenu.SubTrigger icon="folderOpen" label={translate("common.open")} />
              <DropdownMenu.SubContent>
                <DropdownMenu.Item icon="home" label={translate("app.name")} />
                <DropdownMenu.Item icon="terminal" label={translate("status.label")} />
              </DropdownMenu.SubContent>
            </DropdownMenu.Sub>
            <DropdownMenu.Separator />
            <DropdownMenu.Item icon="trash" label={translate("common.remove")} shortcut="Del" danger />
          </DropdownMenu.Content>
        </DropdownMenu.Root>
      </div>
    </Section>
  );
}

function FieldsSection() {
  const [choice, setChoice] = useState<string>();
  return (
    <Section title={translate("harness.fields")}>
      <TextField label={translate("harness.name")} placeholder={translate("app.name")} hint={translate("harness.nameHint")} />
      <TextField label={translate("harness.name")} defaultValue={translate("app.name")} error={translate("harness.nameError")} />
      <Select
        value={choice}
        onValueChange={setChoice}
        options={[
          { value: "light", label: translate("common.open") },
          { value: "dark", label: translate("common.close") },
          { value: "none", label: translate("common.remove"), disabled: true },
        ]}
      />
      <Switch label={translate("harness.compactRows")} description={translate("harness.compactRowsDescription")} disabled checked />
      <Tabs defaultValue="buttons">
        <TabsList>
          <TabsTrigger value="buttons">{translate("harness.buttons")}</TabsTrigger>
          <TabsTrigger value="fields">{translate("harness.fields")}</TabsTrigger>
          <TabsTrigger value="icons">{translate("harness.icons")}</TabsTrigger>
        </TabsList>
        {["buttons", "fields", "icons"].map((value, index) => (
          <TabsContent key={value} value={value} className="flex flex-col gap-2 pt-3">
            <Skeleton className="w-3/4" />
            <Skeleton style={{ width: `${40 + index * 15}%` }} />
          </TabsContent>
        ))}
      </Tabs>
    </Section>
  );
}

function FeedbackSection() {
  const [dialog, setDialog] = useState(false);
  const [nested, setNested] = useState(false);
  const showFailure = () =>
    useNotificationStore.getState().pushError({
      code: "NOT_FOUND",
      message: translate("errors.NOT_FOUND"),
      detail: "/home/user/Documents/report.txt",
      retryable: false,
    });
  return (
    <Section title={translate("harness.feedback")}>
      <div className="flex flex-wrap gap-2">
        <Button variant="primary" onClick={() => setDialog(true)}>
          {translate("harness.openDialog")}
        </Button>
        <Button onClick={showFailure}>{translate("harness.showFailure")}</Button>
        <Button onClick={() => announce(translate("status.saved"))}>{translate("harness.announce")}</Button>
      </div>
      <Callout tone="info" title={translate("status.ready")}>
        {translate("status.itemsPlaceholder")}
      </Callout>
      <Callout tone="success" title={translate("toasts.saved")} />
      <Callout tone="warning" title={translate("toasts.recovery")} onDismiss={() => undefined}>
        {translate("errors.FILE_IN_USE")}
      </Callout>
      <Callout tone="danger" title={translate("toasts.errorTitle")} actions={<Button size="sm">{translate("common.retry")}</Button>}>
        {translate("errors.DISK_FULL")}
      </Callout>
      <div className="flex items-center gap-3 text-secondary">
        <Spinner />
        <span>{translate("common.loading")}</span>
      </div>
      <EmptyState icon="folder" title={translate("status.itemsPlaceholder")} description={translate("harness.description")} />
      <Dialog
        open={dialog}
        onOpenChange={setDialog}
        title={translate("harness.title")}
        description={translate("harness.description")}
        footer={
          <>
            <Button onClick={() => setDialog(false)}>{translate("common.cancel")}</Button>
            <Button variant="primary" onClick={() => setNested(true)}>
              {translate("harness.openNested")}
            </Button>
          </>
        }
      >
        <TextField label={translate("harness.name")} hint={translate("harness.nameHint")} />
        <Dialog open={nested} onOpenChange={setNested} size="sm" title={translate("harness.feedback")}>
          <Callout tone="info">{translate("errors.PROVIDER_UNSUPPORTED")}</Callout>
        </Dialog>
      </Dialog>
    </Section>
  );
}

function IconsSection() {
  return (
    <Section title={translate("harness.icons")}>
      <ContextMenu.Root>
        <ContextMenu.Trigger asChild>
          <div className="grid grid-cols-[repeat(auto-fill,minmax(32px,1fr))] gap-1 text-secondary">
            {(Object.keys(ICONS) as IconName[]).map((name) => (
              <span key={name} className="flex size-8 items-center justify-center rounded-sm hover:bg-hover hover:text-primary">
                <Icon name={name} />
              </span>
            ))}
          </div>
        </ContextMenu.Trigger>
        <ContextMenu.Content>
          <ContextMenu.Item icon="copy" label={translate("common.copyDetails")} shortcut="Ctrl+C" />
          <ContextMenu.Separator />
          <ContextMenu.Item icon="refresh" label={translate("common.refresh")} />
        </ContextMenu.Content>
      </ContextMenu.Root>
    </Section>
  );
}

export function Harness() {
  return (
    <div className="flex h-full flex-col" data-testid="harness">
      <header className="flex flex-wrap items-end justify-between gap-4 border-b border-border-subtle bg-titlebar px-6 py-4">
        <div>
          <h1 className="text-xl font-semibold text-primary">{translate("harness.title")}</h1>
          <p className="text-md text-secondary">{translate("harness.description")}</p>
        </div>
        <AppearanceControls />
      </header>
      <main className="min-h-0 flex-1 overflow-auto bg-content p-6">
        <div className="columns-3 gap-4 max-[1100px]:columns-2 max-[720px]:columns-1">
          <ButtonsSection />
          <IconsSection />
          <FieldsSection />
          <FeedbackSection />
        </div>
      </main>
    </div>
  );
}
