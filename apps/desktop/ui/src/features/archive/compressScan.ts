// How much a compress selection holds, by the same rules as the archive it would make. Every
// opening of a menu or of the compress dialog asks again, so that the answer follows the disk.

import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import type { CompressScan } from "../../ipc/generated/records";

export type CompressScanAnswer = { scan: CompressScan; error?: undefined } | { scan?: undefined; error: string };

export function scanCompressSources(paths: readonly string[]): Promise<CompressScanAnswer> {
  return api.scan_compress_paths({ paths: [...paths] }).then(
    (scan): CompressScanAnswer => ({ scan }),
    (error: unknown): CompressScanAnswer => ({ error: normalizeError(error).message }),
  );
}
