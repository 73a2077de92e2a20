// The web fonts, linked only once the library window has painted. A stylesheet that the page
// waits for would hold back the first paint for as long as the fonts' host takes to answer, and
// behind a stalled proxy or a captive portal that is forever. A "print" stylesheet never blocks
// rendering in any engine; once it has loaded it is switched to all media, and the faces swap in.
// Offline the links fail quietly and every text keeps its fallback face.

const FONT_STYLESHEETS = [
  "https://fonts.googleapis.com/css2?family=DM+Sans:wght@400;500;600;700&family=Playfair+Display:ital,wght@0,600;1,600&display=swap",
  "https://fonts.googleapis.com/css2?family=Inter:ital,opsz,wght@0,14..32,100..900;1,14..32,100..900&display=swap",
];

/** Links the two font stylesheets into the document's head without blocking any paint. */
export function linkWebFonts(doc: Document = document): void {
  for (const href of FONT_STYLESHEETS) {
    const link = doc.createElement("link");
    link.rel = "stylesheet";
    link.href = href;
    link.media = "print";
    link.addEventListener("load", () => (link.media = "all"), { once: true });
    doc.head.append(link);
  }
}
