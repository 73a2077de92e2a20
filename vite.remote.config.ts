import { defineConfig } from "vite";
import { protocolPlugin } from "./tools/vite/protocol.ts";

// The phone's, the tablet's and the stream's documents, which the remote's server serves on the
// local network (dist/remote/, apart from the window's bundle): four pages and the hashed assets
// they load, no inline script or style, since their Content-Security-Policy allows only their own
// origin.
export default defineConfig({
  root: "ui/remote",
  publicDir: false,
  plugins: [protocolPlugin()],
  build: {
    outDir: "../../dist/remote",
    emptyOutDir: true,
    // Inlined assets would be data: URLs in the stylesheet, which the policy's font-src refuses.
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    rollupOptions: {
      input: { pair: "ui/remote/pair.html", remote: "ui/remote/remote.html", stage: "ui/remote/stage.html", stream: "ui/remote/stream.html" },
    },
  },
});
