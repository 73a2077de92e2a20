/**
 * What a picture taken with a transparent background shows, read with ImageMagick: the box of its
 * pixels that are not wholly transparent, and the picture laid over another, as a compositor (OBS
 * Studio's) lays a browser source over the camera.
 */
import { execFile } from "node:child_process";
import { promisify } from "node:util";

const run = promisify(execFile);

export interface PixelBox {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** The smallest box holding every pixel of `picture` that is not wholly transparent; null when none is. */
export async function opaqueBox(picture: string): Promise<PixelBox | null> {
  // The bounding box of the alpha channel above 0. ImageMagick trims the colour of the corners,
  // so a transparent border makes sure that colour is "transparent"; it warns of an empty box on
  // stderr.
  const { stdout } = await run("convert", [picture, "-alpha", "extract", "-threshold", "0", "-bordercolor", "black", "-border", "1", "-format", "%[fx:maxima] %@", "info:"]);
  const [maxima, box] = stdout.trim().split(" ");
  if (Number(maxima) === 0) return null;
  const match = /^(\d+)x(\d+)\+(\d+)\+(\d+)$/.exec(box ?? "");
  if (!match) throw new Error(`no box in ImageMagick's answer for ${picture}: ${stdout}`);
  const [width, height, x, y] = match.slice(1).map(Number) as [number, number, number, number];
  return { x: x - 1, y: y - 1, width, height };
}

/**
 * A picture for a camera of `width` × `height`: soft light and dark patches, and a bright window
 * where the words of a lower third fall, the hardest ground for white words.
 */
export async function cameraPicture(path: string, width: number, height: number): Promise<void> {
  await run("convert", [
    "-seed", "7", "-size", `${width}x${height}`, "plasma:#d8c9a6-#22313d", "-blur", "0x6", "-modulate", "100,35",
    "-fill", "#f3efe6", "-draw", `rectangle ${Math.round(width * 0.62)},${Math.round(height * 0.55)} ${Math.round(width * 0.9)},${height}`,
    path,
  ]);
}

/** `over` laid on `under` by its alpha, into `out`. */
export async function composite(over: string, under: string, out: string): Promise<void> {
  await run("composite", [over, under, out]);
}
