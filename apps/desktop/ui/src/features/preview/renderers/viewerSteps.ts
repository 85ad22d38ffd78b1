// The zoom steps of the image and PDF viewers, as plain numbers.

const IMAGE_ZOOM_MIN = 0.25;
const IMAGE_ZOOM_MAX = 8;
const PDF_SCALE_MIN = 0.25;
const PDF_SCALE_MAX = 4;
const PDF_SCALE_STEP = 0.25;
/** Room the PDF page keeps on both sides when it is fitted to the viewer's width. */
const PDF_FIT_MARGIN = 32;

const twoDecimals = (value: number) => Math.round(value * 100) / 100;
const within = (value: number, low: number, high: number) => Math.min(high, Math.max(low, value));

export const clampImageZoom = (zoom: number): number => twoDecimals(within(zoom, IMAGE_ZOOM_MIN, IMAGE_ZOOM_MAX));

/** The zoom after one wheel step with Ctrl held: up enlarges by a tenth, down shrinks by a tenth. */
export const wheelZoom = (zoom: number, deltaY: number): number => clampImageZoom(zoom * (deltaY < 0 ? 1.1 : 0.9));

const clampPdfScale = (scale: number): number => twoDecimals(within(scale, PDF_SCALE_MIN, PDF_SCALE_MAX));
export const stepPdfScale = (scale: number, direction: 1 | -1): number => clampPdfScale(scale + direction * PDF_SCALE_STEP);
export const fitWidthScale = (viewerWidth: number, pageWidth: number): number => clampPdfScale((viewerWidth - PDF_FIT_MARGIN) / pageWidth);
