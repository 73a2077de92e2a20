/** Scripts the test host injects into the app's page (ORVANEL_TEST_USER_SCRIPT). */
import { APP_ORIGIN } from "./app";

/** What a page script's `done()` paints into the window's top-left corner. */
export const MARKER_COLOUR = "#ff00ff";
/** A second marker, for a script that reports twice: `done(FINISHED_COLOUR)`. */
export const FINISHED_COLOUR = "#00ffff";

/**
 * A user script for the test host: `body` runs once the app's page has loaded, on the app's
 * origin only, and may call `done()` to paint a marker that `waitForMarker` sees (`done(colour)`
 * paints another colour over it). Without the origin check a page that had navigated away would
 * run it too.
 */
export function pageScript(body: string): string {
  return `(() => {
  if (location.origin !== ${JSON.stringify(APP_ORIGIN)}) return;
  const done = (colour = ${JSON.stringify(MARKER_COLOUR)}) => {
    const marker = document.createElement("div");
    marker.style.cssText = "position:fixed;left:0;top:0;width:24px;height:24px;z-index:2147483647";
    marker.style.background = colour;
    document.documentElement.appendChild(marker);
  };
  addEventListener("load", () => {
${body}
  });
})();
`;
}
