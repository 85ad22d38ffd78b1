// Media players get a blob: address for the data URL the back end sends: the window's content
// security policy lets media load from blob: but not from data:.

import { useEffect, useMemo } from "react";
import { base64Bytes } from "./base64";

/** The bytes of a base64 data URL as a Blob, or null for any other address. */
function dataUrlBlob(address: string): Blob | null {
  const match = /^data:([^;,]*)(?:;[^,]*)?;base64,(.*)$/s.exec(address);
  if (!match) return null;
  return new Blob([base64Bytes(match[2])], { type: match[1] || "application/octet-stream" });
}

/** A blob: address for the data URL while the caller shows it; undefined when it is not a base64 data URL. */
export function useBlobAddress(dataUrl: string): string | undefined {
  const address = useMemo(() => {
    try {
      const blob = dataUrlBlob(dataUrl);
      return blob ? URL.createObjectURL(blob) : undefined;
    } catch {
      return undefined;
    }
  }, [dataUrl]);
  useEffect(
    () => () => {
      if (address) URL.revokeObjectURL(address);
    },
    [address],
  );
  return address;
}
