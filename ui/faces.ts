// The faces the library window draws with, asked for as soon as the script runs. The stylesheet
// declares them (built in, "block" display) but a face is only fetched once laid-out text needs
// it, which would leave the first frame's text invisible until the faces arrive a frame or two
// later. Asked for here, they load while the collection is parsed, and the first render waits for
// them: the first frame already shows every text in its own face.

/** One face per weight the library window uses; Inter is one variable face for all weights. */
const LIBRARY_FACES = ["400 16px 'DM Sans'", "600 16px 'DM Sans'", "700 16px 'DM Sans'", "600 32px Inter"];

/**
 * Starts loading the library's faces; resolves once all have loaded or failed, or after `capMs`
 * at most: the faces come from memory, but no render may wait on them for ever.
 */
export function loadLibraryFaces(fonts: FontFaceSet = document.fonts, capMs = 1_000): Promise<void> {
  const loads = Promise.allSettled(LIBRARY_FACES.map((font) => fonts.load(font)));
  return Promise.race([loads, new Promise((resolve) => setTimeout(resolve, capMs))]).then(() => undefined);
}
