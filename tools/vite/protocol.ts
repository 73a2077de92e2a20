import { fileURLToPath } from "node:url";
import type { Plugin } from "vite";
import { writeTypeScript } from "../../protocol/generate.mjs";

const TABLE = fileURLToPath(new URL("../../protocol/messages.json", import.meta.url));

/**
 * Writes the page's side of the message table (build/protocol/messages.ts: types, the limits, the
 * refusals' texts) from protocol/messages.json. It is written when the configuration is loaded,
 * before anything can import it (a build, the tests), and again when the table changes under the
 * dev server. The module is written only when its text changes.
 */
export function protocolPlugin(): Plugin {
  writeTypeScript();
  return {
    name: "orvanel:protocol",
    buildStart() {
      this.addWatchFile(TABLE);
      writeTypeScript();
    },
  };
}
