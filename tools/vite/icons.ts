import { fileURLToPath } from "node:url";
import type { Plugin } from "vite";

/** The folder of the icon set's modules, one per icon. */
const ICONS = fileURLToPath(new URL("../../node_modules/lucide-preact/dist/esm/icons/", import.meta.url));

/**
 * The icon set's pictures one module each, as ui/icons takes them: `lucide-preact/icons/<name>`
 * is the package's own module of that icon (the package exports only its barrel of every icon,
 * which carries its component code and, wherever the barrel is not shaken, every icon).
 * ui/icons draws each picture from its data, so the
 * component each of those modules makes at its top is marked pure, and goes with the set's
 * component code when nothing uses it.
 */
export function iconsPlugin(): Plugin {
  return {
    name: "orvanel:icons",
    config: () => ({
      resolve: { alias: [{ find: /^lucide-preact\/icons\/([a-z0-9-]+)$/, replacement: `${ICONS}$1.mjs` }] },
    }),
    transform: {
      filter: { id: /lucide-preact[\\/]dist[\\/]esm[\\/]icons[\\/][a-z0-9-]+\.mjs$/ },
      handler: (code) => code.replace(/= createLucideIcon\(/, "= /* @__PURE__ */ createLucideIcon("),
    },
  };
}
