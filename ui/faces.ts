// The faces the library window draws with, asked for as soon as the script runs. The stylesheet
// declares them (built in, "block" display) but a face is only fetched once laid-out text needs
// it, which would leave the first frame's text invisible until the faces arrive a frame or two
// later. Asked for here, they load while the collection is parsed, and the first render waits for
// them: the first frame already shows every text in its own face.

/** One face per weight the library window uses; Inter is one variable face for all weights. */
const LIBRARY_FACES = ["400 16px 'DM Sans'", "600 16px 'DM Sans'", "700 16px 'DM Sans'", "600 32px Inter"];

/**
 * Resolves once every stylesheet of the page has loaded (or failed). The module script may run
 * before the stylesheet linked after it has been applied, and until then `FontFaceSet.load` finds
 * no face of that name and resolves at once, having loaded nothing.
 */
function stylesheetsLoaded(doc: Document): Promise<unknown> {
  const pending = [...doc.querySelectorAll<HTMLLinkElement>('link[rel="stylesheet"]')].filter((link) => link.sheet === null);
  return Promise.all(
    pending.map(
      (link) =>
        new Promise((resolve) => {
          link.addEventListener("load", resolve, { once: true });
          link.addEventListener("error", resolve, { once: true });
        }),
    ),
  );
}

/**
 * Loads the library's faces; resolves once all have loaded or failed, or after `capMs` at most:
 * the faces come from memory, but no render may wait on them for ever. The cap is the block period
 * of "block" display, after which text would be drawn in a fallback face anyway.
 */
export function loadLibraryFaces(doc: Document = document, capMs = 3_000): Promise<void> {
  const loads = stylesheetsLoaded(doc).then(() => Promise.allSettled(LIBRARY_FACES.map((font) => doc.fonts.load(font))));
  return Promise.race([loads, new Promise((resolve) => setTimeout(resolve, capMs))]).then(() => undefined);
}
