// The item menu's Quick Actions submenu, shown when the targets hold a file: the rotations of
// the clicked image, the two image quick actions, the tool dialogs, and the desktop background
// entry that this system cannot offer. Tools that are not installed are left out.

import { translate } from "../../i18n/translate";
import type { ActionId } from "../../actions/registry";
import { isQuickActionImage, isRotatable } from "../../model/imageKinds";
import { availability } from "./availability";
import type { MenuEntry, MenuFacts } from "./menuEntries";

type Rotation = [rule: string, label: string, testId: string, direction: "left" | "right", mode: "overwrite" | "copy"];

const ROTATIONS: readonly Rotation[] = [
  ["rotateLeft", "preview.quickLook.rotateLeft", "context-rotate-left", "left", "overwrite"],
  ["rotateRight", "preview.quickLook.rotateRight", "context-rotate-right", "right", "overwrite"],
  ["saveRotatedCopy", "preview.quickLook.saveCopy", "context-rotate-copy", "right", "copy"],
];

/** The tool dialogs: which targets each takes, and whether it needs an image among them. */
const TOOLS: readonly [ActionId, label: string, testId: string, imagesOnly: boolean][] = [
  ["imageTool", "phase14.advanced.imageTitle", "context-advanced-image", true],
  ["pdfTool", "phase14.advanced.pdfTitle", "context-advanced-pdf", false],
  ["mediaTool", "phase14.advanced.mediaTitle", "context-advanced-media", false],
];

const SEPARATOR: MenuEntry = { type: "separator" };

export function quickActionsSubmenu(facts: MenuFacts): MenuEntry[] {
  const { clicked, targets, context, run, has } = facts;
  const files = targets.filter((target) => target.kind !== "folder");
  if (!clicked || files.length === 0) return [];
  const paths = targets.map((target) => target.id);
  const images = files.map((file) => file.id).filter(isQuickActionImage);
  const needImages = images.length ? {} : { reason: translate("quickActions.needImages") };

  const rotations: MenuEntry[] = isRotatable(clicked)
    ? ROTATIONS.map(([rule, label, testId, direction, mode]) => {
        const allowed = availability(rule, context);
        return {
          type: "item",
          id: testId,
          testId,
          label: translate(label),
          enabled: allowed.enabled,
          ...(allowed.reason && !allowed.enabled ? { reason: translate(allowed.reason) } : {}),
          run: () => run.rotate(clicked.id, direction, mode),
        };
      })
    : [];
  const quick: MenuEntry[] = (
    [
      ["quickPdf", "quickActions.createPdf", "context-quick-pdf"],
      ["quickConvert", "quickActions.convert", "context-quick-convert"],
    ] as const
  )
    .filter(([id]) => has(id))
    .map(([id, label, testId]) => ({
      type: "item",
      id: testId,
      testId,
      label: translate(label),
      enabled: images.length > 0,
      ...needImages,
      run: () => run.registered(id, images),
    }));
  const tools: MenuEntry[] = TOOLS.filter(([id]) => has(id)).map(([id, label, testId, imagesOnly]) => ({
    type: "item",
    id: testId,
    testId,
    label: translate(label),
    enabled: !imagesOnly || images.length > 0,
    run: () => run.registered(id, imagesOnly ? images : paths),
  }));
  const background: MenuEntry = {
    type: "item",
    id: "context-desktop-background",
    testId: "context-desktop-background",
    label: translate("quickActions.desktopBackground"),
    enabled: false,
    reason: translate("quickActions.desktopBackgroundUnavailable"),
    run: () => undefined,
  };
  const groups = [[...rotations], [...quick], tools, [background]].filter((group) => group.length > 0);
  const entries = groups.flatMap((group, index) => (index === 0 ? group : [SEPARATOR, ...group]));
  return [{ type: "submenu", id: "quickActions", label: translate("preview.quickLook.quickActions"), enabled: true, entries }];
}
