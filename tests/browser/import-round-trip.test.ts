// Another program's songs, end to end: a folder of OpenLyrics, ChordPro and plain-text files goes
// into the build as CORPUS, and the built document lists those songs in Chromium.
import { spawn } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium, type Browser, type Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { CHROMIUM } from "./browser";
import { serveDist, type DistServer } from "./server";

const root = fileURLToPath(new URL("../..", import.meta.url));
const folder = join(root, "tools/import/fixtures/mixed");

/** `vite build` as `make build CORPUS=…` runs it, into a folder of its own; resolves with its output. */
function buildInto(outDir: string): Promise<string> {
  return new Promise((resolve, reject) => {
    const child = spawn("npx", ["vite", "build", "--outDir", outDir, "--emptyOutDir"], {
      cwd: root,
      env: { ...process.env, CORPUS: folder },
    });
    let output = "";
    child.stdout.on("data", (chunk: Buffer) => (output += chunk.toString()));
    child.stderr.on("data", (chunk: Buffer) => (output += chunk.toString()));
    child.on("error", reject);
    child.on("close", (status) =>
      status === 0 ? resolve(output) : reject(new Error(`vite build exited with ${status}:\n${output}`)),
    );
  });
}

describe("a folder of mixed files as CORPUS", () => {
  let outDir: string;
  let buildOutput: string;
  let server: DistServer | undefined;
  let browser: Browser | undefined;
  let page: Page;

  beforeAll(async () => {
    outDir = mkdtempSync(join(tmpdir(), "orvanel-import-dist-"));
    buildOutput = await buildInto(outDir);
    server = await serveDist(outDir);
    browser = await chromium.launch({ executablePath: CHROMIUM, args: ["--no-sandbox"] });
    const context = await browser.newContext({ viewport: { width: 1440, height: 900 } });
    const origin = server.origin;
    await context.route(
      (url) => !url.href.startsWith(origin),
      (route) => route.abort("internetdisconnected"),
    );
    page = await context.newPage();
    await page.goto(`${origin}/`);
  });

  afterAll(async () => {
    await browser?.close();
    await server?.close();
    rmSync(outDir, { recursive: true, force: true });
  });

  it("prints what was put elsewhere while it builds", () => {
    expect(buildOutput).toContain('mixed/castelo-forte.xml: "Castelo forte": the bridge "b" kept as verse 3');
    expect(buildOutput).toContain("mixed/LEIA-ME.md: left out: not a supported format");
  });

  it("compiles the converted songs into the script", () => {
    const script = readdirSync(join(outDir, "assets")).find((name) => name.startsWith("index-") && name.endsWith(".js"))!;
    const text = readFileSync(join(outDir, "assets", script), "utf8");
    for (const title of ["Aleluia ao Rei", "Castelo forte", "Vem, Senhor"]) expect(text).toContain(title);
  });

  it("lists the songs, numbered by title, with their references", async () => {
    const rows = page.locator("button.hymn-sidebar-item");
    await expect.poll(() => rows.count()).toBe(3);
    expect(await rows.locator("b").allTextContents()).toEqual(["Aleluia ao Rei", "Castelo forte", "Vem, Senhor"]);
    expect(await rows.locator(":scope > span").allTextContents()).toEqual(["1", "2", "3"]);
    expect(await rows.locator("small").allTextContents()).toEqual([" - ", "42 - Hinário Evangélico", "12 - Louvores do Reino"]);
  });

  it("shows a converted song's verses and chorus when its row is pressed", async () => {
    await page.locator("button.hymn-sidebar-item", { hasText: "Castelo forte" }).click();
    await expect.poll(() => page.locator(".hymn-detail-header h1").textContent()).toBe("Castelo forte");
    const lyrics = await page.locator("main").innerText();
    expect(lyrics).toContain("Espada e bom escudo;");
    expect(lyrics).toContain("Ó Pai, ó Pai, à tua mão");
    expect(lyrics).toContain("Ponte: sempre, sempre");
  });
});
