// The gate over the source tree (ctest's `source_rules`) passes whenever it finds nothing, so each
// rule is shown here to find what it is for, in a tree of a few files made for the case.

import { spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { afterAll, describe, expect, it } from "vitest";

const SCRIPT = fileURLToPath(new URL("./source-rules.mjs", import.meta.url));
const dir = mkdtempSync(join(tmpdir(), "orvanel-source-rules-"));
afterAll(() => rmSync(dir, { recursive: true, force: true }));

/** A header, its source, and a shell and app above them that break no rule. */
const CLEAN: Record<string, string> = {
  "host/core/include/core/text.hpp": "#pragma once\n#include <string>\n",
  "host/core/text.cpp": '#include "core/text.hpp"\n#include <glib.h>\n',
  "host/core/include/core/song.hpp": '#pragma once\n#include "core/text.hpp"\n',
  "host/core/song.cpp": '#include "core/song.hpp"\n#include "core/text.hpp"\n',
  "host/shell/window.hpp": "#pragma once\n#include <gtk/gtk.h>\n",
  "host/shell/window.cpp": '#include "window.hpp"\n#include "core/song.hpp"\n',
  "host/shell/remote_server.cpp": '#include "core/text.hpp"\n#include <libsoup/soup.h>\n',
  "host/shell/include/shell/hooks.hpp": "#pragma once\n",
  "host/app/include/app/start.hpp": '#pragma once\n#include "shell/hooks.hpp"\n',
  "host/app/start.cpp": '#include "app/start.hpp"\n#include "core/song.hpp"\n',
  "host/main.cpp": '#include "app/start.hpp"\n',
  "ui/views/Shell.tsx": "export {};\n".repeat(500),
  "ui/styles.css": "a {}\n".repeat(900),
};

let trees = 0;
function check(changes: Record<string, string>): { status: number | null; findings: string[] } {
  const root = join(dir, `tree-${++trees}`);
  for (const [path, text] of Object.entries({ ...CLEAN, ...changes })) {
    mkdirSync(dirname(join(root, path)), { recursive: true });
    writeFileSync(join(root, path), text);
  }
  const { status, stdout } = spawnSync(process.execPath, [SCRIPT, root], { encoding: "utf8" });
  // A loop's finding goes on over indented lines, one for each include within it.
  const findings = stdout.split(/\n(?! )/).filter((line) => line !== "" && !line.startsWith("source rules:"));
  return { status, findings };
}

describe("the source rules", () => {
  it("pass a tree that keeps them", () => {
    expect(check({})).toEqual({ status: 0, findings: [] });
  });

  it.each<{ what: string; changes: Record<string, string>; found: RegExp }>([
    {
      what: "a header whose unit's source includes it back",
      changes: {
        "host/core/include/core/text.hpp": '#pragma once\n#include "core/song.hpp"\n',
      },
      found: /^include loop: core\/song -> core\/text -> core\/song \(2 units[^]*host\/core\/include\/core\/text\.hpp:2 includes core\/song\.hpp/,
    },
    {
      what: "two headers of the shell that include each other by a relative path",
      changes: {
        "host/shell/window.hpp": '#pragma once\n#include "menu.hpp"\n',
        "host/shell/menu.hpp": '#pragma once\n#include "window.hpp"\n',
      },
      found: /^include loop: shell\/menu -> shell\/window -> shell\/menu/,
    },
    {
      what: "a loop through three units",
      changes: {
        "host/shell/menu.hpp": '#pragma once\n#include "window.hpp"\n',
        "host/shell/window.cpp": '#include "window.hpp"\n#include "dialog.hpp"\n',
        "host/shell/dialog.cpp": '#include "menu.hpp"\n',
        "host/shell/dialog.hpp": "#pragma once\n",
      },
      found: /^include loop: shell\/dialog -> shell\/menu -> shell\/window -> shell\/dialog \(3 units/,
    },
    {
      what: "the core seeing the shell",
      changes: { "host/core/song.cpp": '#include "core/song.hpp"\n#include "shell/hooks.hpp"\n' },
      found: /^layer: host\/core\/song\.cpp:2 includes shell\/hooks\.hpp \(host\/shell\)/,
    },
    {
      what: "the core seeing GTK",
      changes: { "host/core/include/core/song.hpp": "#pragma once\n#include <gtk/gtk.h>\n" },
      found: /^layer: host\/core\/include\/core\/song\.hpp:2 includes <gtk\/gtk\.h>/,
    },
    {
      what: "the core seeing libsoup",
      changes: { "host/core/text.cpp": "#include <libsoup/soup.h>\n" },
      found: /^layer: host\/core\/text\.cpp:1 includes <libsoup\/soup\.h>/,
    },
    {
      what: "the remote's library seeing WebKit",
      changes: { "host/shell/remote_server.cpp": "#include <webkit2/webkit2.h>\n" },
      found: /^layer: host\/shell\/remote_server\.cpp:1 includes <webkit2\/webkit2\.h>, which the remote's library may not see/,
    },
    {
      what: "the shell seeing the start routine",
      changes: { "host/shell/window.cpp": '#include "app/start.hpp"\n' },
      found: /^layer: host\/shell\/window\.cpp:1 includes app\/start\.hpp \(host\/app\)/,
    },
    {
      what: "a source of the host over 500 lines",
      changes: { "host/core/song.cpp": '#include "core/song.hpp"\n' + "//\n".repeat(500) },
      found: /^too long: host\/core\/song\.cpp has 501 lines \(at most 500\)$/,
    },
    {
      what: "a source of the document over 500 lines, without a final line break",
      changes: { "ui/host/bridge.ts": "export {};\n".repeat(500) + "export {};" },
      found: /^too long: ui\/host\/bridge\.ts has 501 lines/,
    },
  ])("find $what", ({ changes, found }) => {
    const { status, findings } = check(changes);
    expect(status).toBe(1);
    expect(findings).toHaveLength(1);
    expect(findings[0]).toMatch(found);
  });

  it("report every finding of a tree, not the first alone", () => {
    const { status, findings } = check({
      "host/core/text.cpp": '#include "shell/hooks.hpp"\n',
      "host/app/start.cpp": "//\n".repeat(501),
      "ui/views/Shell.tsx": "//\n".repeat(501),
    });
    expect(status).toBe(1);
    expect(findings).toHaveLength(3);
  });
});
