import { mkdtemp, readdir, readFile, rm, writeFile, mkdir } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join, relative, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { build } from "vite";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { RUN_PART } from "../../ui/partMarks";
import { exactIndexPlugin, findPageDocuments, lazyChunks, type BundleEntry } from "./exact-index";

const repo = resolve(import.meta.dirname, "../..");
const suffix = "[A-Za-z0-9_-]{8}";

async function listFiles(dir: string): Promise<string[]> {
  const entries = await readdir(dir, { recursive: true, withFileTypes: true });
  return entries
    .filter((entry) => entry.isFile())
    .map((entry) => relative(dir, join(entry.parentPath, entry.name)))
    .sort();
}

/** Finds the one output file whose name matches, or says which files it looked through. */
function pick(files: string[], pattern: RegExp): string {
  const found = files.filter((file) => pattern.test(file));
  if (found.length !== 1) {
    throw new Error(`expected one file matching ${pattern}, found [${found.join(", ")}] in [${files.join(", ")}]`);
  }
  return found[0]!;
}

describe("findPageDocuments", () => {
  const script: BundleEntry = { type: "chunk", fileName: "assets/index-a.js", isEntry: true };
  const stylesheet: BundleEntry = { type: "asset", fileName: "assets/index-b.css" };
  const logo: BundleEntry = { type: "asset", fileName: "assets/logo-c.png" };
  const page: BundleEntry = { type: "asset", fileName: "index.html" };

  it("names the entry script and the stylesheet, whatever else the bundle holds", () => {
    expect(findPageDocuments({ page, logo, stylesheet, script })).toEqual({
      script: "assets/index-a.js",
      stylesheet: "assets/index-b.css",
    });
  });

  it("takes one chunk of each name of the list of parts loaded on demand", () => {
    const chunk = (fileName: string): BundleEntry => ({ type: "chunk", fileName, isEntry: false });
    const bundle = { page, stylesheet, script, a: chunk("assets/import-AAAAAAAA.js"), b: chunk("assets/bible-BBBBBBBB.js") };
    expect(findPageDocuments(bundle, ["import", "bible"]).script).toBe("assets/index-a.js");
    expect(() => findPageDocuments(bundle, ["import"])).toThrow(/extra script chunks \(assets\/bible-BBBBBBBB\.js\)/);
  });

  it.each([
    ["no script", [stylesheet, logo], /0 entry scripts \(none\)/],
    [
      "two entry scripts",
      [script, { ...script, fileName: "assets/other-d.js" }, stylesheet],
      /2 entry scripts \(assets\/index-a\.js, assets\/other-d\.js\)/,
    ],
    [
      "a split-off chunk that is not the import's",
      [script, { type: "chunk", fileName: "assets/lazy-e.js", isEntry: false }, stylesheet],
      /extra script chunks \(assets\/lazy-e\.js\)/,
    ],
    [
      "a worker's script of the same name as a chunk",
      [script, { type: "chunk", fileName: "assets/import-AAAAAAAA.js", isEntry: false }, { type: "asset", fileName: "assets/import-BBBBBBBB.js" }, stylesheet],
      /extra script chunks \(assets\/import-BBBBBBBB\.js\)/,
    ],
    [
      "two split-off chunks",
      [
        script,
        { type: "chunk", fileName: "assets/import-AAAAAAAA.js", isEntry: false },
        { type: "chunk", fileName: "assets/import-BBBBBBBB.js", isEntry: false },
        stylesheet,
      ],
      /extra script chunks/,
    ],
    ["no stylesheet", [script, logo], /0 stylesheets \(none\)/],
    [
      "two stylesheets",
      [script, stylesheet, { type: "asset", fileName: "assets/more-f.css" }],
      /2 stylesheets/,
    ],
  ] as const)("refuses a bundle with %s", (_case, entries, message) => {
    const bundle = Object.fromEntries(entries.map((entry) => [entry.fileName, entry]));
    expect(() => findPageDocuments(bundle)).toThrow(message);
  });
});

describe("build with the repository's configuration", () => {
  let outDir = "";
  let files: string[] = [];
  /** Each script the build wrote, by file name: its modules, as paths from the repository. */
  const modules = new Map<string, string[]>();

  beforeAll(async () => {
    outDir = await mkdtemp(join(tmpdir(), "orvanel-dist-"));
    await build({
      configFile: join(repo, "vite.config.ts"),
      logLevel: "silent",
      build: { outDir, emptyOutDir: true },
      plugins: [
        {
          name: "record-modules",
          generateBundle(_options, bundle) {
            for (const chunk of Object.values(bundle)) {
              if (chunk.type === "chunk") modules.set(chunk.fileName, chunk.moduleIds.map((id) => relative(repo, id)));
            }
          },
        },
      ],
    });
    files = await listFiles(outDir);
  }, 60_000);

  afterAll(async () => {
    if (outDir) await rm(outDir, { recursive: true, force: true });
  });

  it("writes the page, one script, one stylesheet, the logo, the seven faces and the chunks loaded on demand, and nothing else", () => {
    const faces = [
      "dm-sans-latin-400-normal",
      "dm-sans-latin-500-normal",
      "dm-sans-latin-600-normal",
      "dm-sans-latin-700-normal",
      "inter-latin-opsz-normal",
      "playfair-display-latin-600-normal",
      "playfair-display-latin-600-italic",
    ];
    const chunks = Object.keys(lazyChunks());
    expect(files).toHaveLength(4 + faces.length + chunks.length);
    for (const chunk of chunks) pick(files, new RegExp(`^assets/${chunk}-${suffix}\\.js$`));
    expect(files).toContain("index.html");
    pick(files, new RegExp(`^assets/index-${suffix}\\.js$`));
    pick(files, new RegExp(`^assets/index-${suffix}\\.css$`));
    pick(files, new RegExp(`^assets/logo-${suffix}\\.png$`));
    for (const face of faces) pick(files, new RegExp(`^assets/${face}-${suffix}\\.woff2$`));
  });

  // What the library's first frame has no use for comes with its first use: a static import of any
  // of it from the start's code would carry it, and what it imports, into the start script.
  it.each<[string, string[]]>([
    ["editor", ["ui/views/HymnEditor.tsx"]],
    ["settings", ["ui/views/SettingsPage.tsx", "ui/views/SettingsRow.tsx", "ui/views/SettingsSwitch.tsx", "ui/views/PassageSizeRow.tsx", "ui/views/ProjectorRow.tsx", "ui/views/RemoteRow.tsx", "ui/views/RemotePairingPanel.tsx", "ui/views/RemoteDevices.tsx", "ui/views/qr.ts", "node_modules/uqr/dist/index.mjs"]],
    ["present", ["ui/presentation/PresentationView.tsx", "ui/projection/ProjectorFit.tsx", "ui/projection/ProjectionStatus.tsx", "ui/projection/AudienceView.tsx", "ui/projection/projection.ts"]],
    ["bible", ["ui/views/bible/index.ts", "ui/bible/index.ts", "node_modules/bible-passage-reference-parser/esm/bcv_parser.js"]],
    // What two parts share: the choice of a projector (present, settings); the stage, the
    // operator's pieces and the presentation's head (present, bible). A slide's steps are the
    // start's: the order's entries step across with them (ui/presentation/entries.ts).
    ["monitors", ["ui/projection/projector.ts"]],
    ["stage", ["ui/presentation/stage.ts", "ui/projection/OperatorView.tsx", "ui/presentation/PresentationHead.tsx"]],
    [
      "sections",
      [
        "ui/views/sectionViews.ts",
        "ui/views/ServiceRow.tsx",
        "ui/views/ServiceBar.tsx",
        "ui/views/ServiceFileBar.tsx",
        "ui/views/serviceFileActions.ts",
        "ui/views/serviceFile.ts",
        "ui/views/OwnBar.tsx",
        "ui/views/OwnFolderNotes.tsx",
        "ui/views/ImportProgress.tsx",
        "ui/views/ImportSummary.tsx",
        "ui/views/importer.ts",
        "ui/views/importWorkerClient.ts",
        "ui/catalogue/imported.ts",
      ],
    ],
  ])("keeps the %s part's modules in its own script, none in the start's", (part, parts) => {
    const start = modules.get(pick(files, /^assets\/index-.*\.js$/))!;
    const own = modules.get(pick(files, new RegExp(`^assets/${part}-${suffix}\\.js$`)))!;
    expect(parts.filter((module) => !own.includes(module))).toEqual([]);
    expect(parts.filter((module) => start.includes(module))).toEqual([]);
  });

  it("keeps the song readers in the import's worker, none in the start script", () => {
    const start = modules.get(pick(files, /^assets\/index-.*\.js$/))!;
    expect(start.filter((module) => module.startsWith("song-files/") || module.includes("fast-xml-parser"))).toEqual([]);
  });

  it("writes the page as exactly three lines naming the real script and stylesheet", async () => {
    const script = pick(files, /^assets\/index-.*\.js$/);
    const stylesheet = pick(files, /\.css$/);
    const bytes = await readFile(join(outDir, "index.html"));
    expect(bytes.toString("utf8")).toBe(
      `<script type="module" crossorigin src="/${script}"></script>\n` +
        `<link rel="stylesheet" crossorigin href="/${stylesheet}">\n` +
        `<div id="root"></div>\r\n`,
    );
    expect(bytes.length).toBe(169);
  });

  it("emits the logo unchanged as a file and refers to it from the script by path", async () => {
    const logo = pick(files, /\.png$/);
    const emitted = await readFile(join(outDir, logo));
    expect(emitted.equals(await readFile(join(repo, "ui/assets/logo.png")))).toBe(true);
    const script = await readFile(join(outDir, pick(files, /^assets\/index-.*\.js$/)), "utf8");
    expect(script).toContain(`/${logo}`);
    expect(script).not.toContain("data:image/png");
  });
});

describe("build of a small app with only this plugin", () => {
  const roots: string[] = [];

  afterAll(async () => {
    await Promise.all(roots.map((root) => rm(root, { recursive: true, force: true })));
  });

  /**
   * Builds an app made of the given source files, in memory, and lists what it would write;
   * `chunks` names the app's lazy chunks by their modules' paths in it.
   */
  async function buildApp(sources: Record<string, string>, chunks: Record<string, string> = {}, outDir?: (root: string) => string): Promise<string[]> {
    const root = await mkdtemp(join(tmpdir(), "orvanel-app-"));
    roots.push(root);
    for (const [path, text] of Object.entries(sources)) {
      await mkdir(dirname(join(root, path)), { recursive: true });
      await writeFile(join(root, path), text);
    }
    const output = await build({
      configFile: false,
      root,
      logLevel: "silent",
      publicDir: false,
      plugins: [exactIndexPlugin(Object.fromEntries(Object.entries(chunks).map(([name, module]) => [name, join(root, module)])))],
      build: outDir ? { outDir: outDir(root) } : { write: false },
    });
    const [result] = Array.isArray(output) ? output : [output];
    return (result as { output: BundleEntry[] }).output.map((entry) => entry.fileName).sort();
  }

  const page = '<script type="module" src="/src/main.js"></script>\n';

  const later = {
    "index.html": page,
    "src/main.js": 'import "./look.css";\nimport { shared } from "./shared.js";\nshared();\nimport("./later.js").then((m) => m.run());\nimport("./other.js").then((m) => m.go());\n',
    "src/later.js": "import { shared } from './shared.js';\nexport function run() { shared(); document.title = 'later'; }\n",
    "src/other.js": "export function go() { document.title = 'other'; }\n",
    "src/shared.js": "export function shared() { document.body.dataset.x = '1'; }\n",
    "src/look.css": "body { color: red; }\n",
  };

  it("puts each dynamically imported module of the list in a chunk of its name, and what it shares in the script", async () => {
    const names = await buildApp(later, { soon: "src/later.js", other: "src/other.js" });
    expect(names).toHaveLength(5);
    expect(names).toContain("index.html");
    pick(names, new RegExp(`^assets/index-${suffix}\\.js$`));
    pick(names, new RegExp(`^assets/index-${suffix}\\.css$`));
    pick(names, new RegExp(`^assets/soon-${suffix}\\.js$`));
    pick(names, new RegExp(`^assets/other-${suffix}\\.js$`));
  });

  it("writes a part's script so that loading it runs none of its code, and its first use all of it, once", async () => {
    let dist = "";
    const names = await buildApp(
      {
        "index.html": page,
        "src/main.js": 'import "./look.css";\nimport { log } from "./log.js";\nlog.push("start");\nglobalThis.partLog = log;\nglobalThis.soon = import("./later.js");\n',
        "src/later.js": 'import { log } from "./log.js";\nlog.push("later");\nexport const later = () => log.length;\n',
        "src/log.js": "export const log = [];\n",
        "src/look.css": "body { color: red; }\n",
      },
      { soon: "src/later.js" },
      (root) => (dist = join(root, "dist")),
    );
    await writeFile(join(dist, "package.json"), '{"type":"module"}\n');
    const part = (await import(/* @vite-ignore */ pathToFileURL(join(dist, pick(names, /^assets\/soon-/))).href)) as Record<string, () => { later: () => number }>;
    const log = (globalThis as unknown as { partLog: string[] }).partLog;
    expect(Object.keys(part)).toEqual([RUN_PART]);
    expect(log).toEqual(["start"]);
    expect(part[RUN_PART]!().later()).toBe(2);
    part[RUN_PART]!();
    expect(log).toEqual(["start", "later"]);
  });

  it("puts what two parts share and the start does not in a chunk of the listed name of a module in it, or stops", async () => {
    const sharing = {
      "index.html": page,
      "src/main.js": 'import "./look.css";\nimport("./later.js").then((m) => m.run());\nimport("./other.js").then((m) => m.go());\n',
      "src/later.js": "import { common } from './common.js';\nexport function run() { common(); }\n",
      "src/other.js": "import { common } from './common.js';\nexport function go() { common(); }\n",
      "src/common.js": "export function common() { document.title = 'common'; }\n",
      "src/look.css": "body { color: red; }\n",
    };
    const names = await buildApp(sharing, { soon: "src/later.js", other: "src/other.js", common: "src/common.js" });
    expect(names).toHaveLength(6);
    pick(names, new RegExp(`^assets/common-${suffix}\\.js$`));
    await expect(buildApp(sharing, { soon: "src/later.js", other: "src/other.js" })).rejects.toThrow(
      /code shared by parts loaded on demand and not by the start \(.*common\.js\) is in no chunk of tools\/vite\/lazy-chunks\.json/,
    );
  });

  it("stops at a module loaded on demand that the list does not name", async () => {
    await expect(buildApp(later, { soon: "src/later.js" })).rejects.toThrow(/other\.js is loaded on demand but is no chunk of tools\/vite\/lazy-chunks\.json/);
  });

  it("builds a worker, with what it imports, whole, as a script of its listed name", async () => {
    const names = await buildApp(
      {
        "index.html": page,
        "src/main.js": 'import "./look.css";\nimport { shared } from "./shared.js";\nshared();\nnew Worker(new URL("./reader.js", import.meta.url), { type: "module" });\n',
        "src/reader.js": "import { shared } from './shared.js';\nself.onmessage = () => shared();\n",
        "src/shared.js": "export function shared() { return 1; }\n",
        "src/look.css": "body { color: red; }\n",
      },
      { reader: "src/reader.js" },
    );
    expect(names).toHaveLength(4);
    pick(names, new RegExp(`^assets/index-${suffix}\\.js$`));
    pick(names, new RegExp(`^assets/reader-${suffix}\\.js$`));
  });

  it("fails with a clear message when the app has no stylesheet", async () => {
    const building = buildApp({ "index.html": page, "src/main.js": "document.title = 'plain';\n" });
    await expect(building).rejects.toThrow(
      /index\.html needs exactly one entry script and one stylesheet, but the bundle has 0 stylesheets/,
    );
  });
});
