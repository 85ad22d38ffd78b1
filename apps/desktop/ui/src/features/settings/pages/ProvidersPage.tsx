// The Providers page: one section per kind of provider, each its own component, in this order.

import type { ComponentType } from "react";
import { ConnectorSection } from "../../search-settings";

const SECTIONS: readonly ComponentType[] = [ConnectorSection];

export function ProvidersPage() {
  return (
    <div className="flex flex-col gap-6">
      {SECTIONS.map((Section, index) => (
        <Section key={index} />
      ))}
    </div>
  );
}
