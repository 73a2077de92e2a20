// The pairing link as a QR code's modules, for the Settings row to draw as inline SVG. The encoder
// is uqr (MIT); this module only turns its matrix into one SVG path, so the picture is a handful
// of nodes however many modules it has.
import { encode } from "uqr";

/** Modules of white around the code: the quiet zone that the standard asks for. */
export const QUIET_ZONE = 4;

export interface QrPicture {
  /** Modules per side, the quiet zone included: the SVG's viewBox is 0 0 size size. */
  readonly size: number;
  /** The dark modules, one unit square each. */
  readonly path: string;
}

/** The QR code of `text` (medium error correction, which a phone reads off a laptop's screen at an angle). */
export function qrPicture(text: string): QrPicture {
  const { data, size } = encode(text, { ecc: "M", border: QUIET_ZONE });
  let path = "";
  data.forEach((row, y) => {
    row.forEach((dark, x) => {
      if (dark) path += `M${x} ${y}h1v1h-1z`;
    });
  });
  return { size, path };
}
