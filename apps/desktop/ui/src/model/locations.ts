// The locations the browser state makes itself, and the tab title rule.

import { translate } from "../i18n/translate";
import type { LocationRef } from "../ipc/generated/records";
import { baseName } from "./paths";

/** The back end's providers and the page's own "tag". */
export type Provider = LocationRef["provider"] | "tag";
export interface Location {
  provider: Provider;
  path: string;
  display: string;
}

export const homeLocation = (): Location => ({ provider: "home", path: "", display: translate("sidebar.home") });
export const localLocation = (path: string): Location => ({ provider: "local", path, display: path });

const LISTING_PROVIDERS = new Set<Provider>(["local", "trash", "tag", "search", "smart-folder", "gallery", "archive"]);
export const isListingProvider = (provider: Provider): boolean => LISTING_PROVIDERS.has(provider);

// Places whose items are the disk's own files, so they can be changed, dragged and deleted where they lie.
const FILE_PROVIDERS: ReadonlySet<string> = new Set<Provider>(["local", "search", "smart-folder", "gallery"]);
export const showsDiskFiles = (provider: string): boolean => FILE_PROVIDERS.has(provider);

const REMOTE_URI = /^(smb|sftp|dav|davs):\/\//i;

export function tabTitle(location: Location): string {
  const { provider, display, path } = location;
  switch (provider) {
    case "home":
      return translate("sidebar.home");
    case "recents":
      return translate("sidebar.recents");
    case "trash":
      return translate("sidebar.trash");
    case "tag":
      return display || translate("sidebar.tags");
    case "gallery":
      return translate("sidebar.gallery");
    case "computer":
      return display || translate("computer.thisPc");
    case "network":
      return display || translate("network.title");
    case "smart-folder":
      return display || translate("sidebar.smartFolders");
    case "search":
      return display || translate("search.title");
    case "archive":
      return display || baseName(path);
    case "local":
      if (REMOTE_URI.test(display)) {
        const segments = display.replace(/\/+$/, "").split("/");
        return segments[segments.length - 1] || display;
      }
      return baseName(path) || display;
    default:
      return baseName(path) || display;
  }
}
