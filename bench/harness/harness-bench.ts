/**
 * Every performance figure of Orvanel in one run and one table (`make bench`):
 *
 *   - the documents' sizes, served and Brotli-compressed as the host stores them, beside the
 *     original build's, the font faces together, and the script without the hymn corpus;
 *   - launch until the library window is painted, and the summed PSS of every process 5 s after
 *     the paint: Orvanel, an empty page in the same WebKitGTK setup (the floor) and Debian's
 *     Chromium in --app mode showing dist/ on loopback, taking turns, medians of RUNS runs (7 by
 *     default) after a warm-up;
 *   - keystroke to the next frame in the real web view, p50 and p95, beside a bare field's;
 *   - slide steps in the real web view: key to the entering slide's first frame, and the animation
 *     frame deltas over each 0.44 s step;
 *   - the projector on two monitors: operator key to the audience window's first changed frame and
 *     to its entering slide's, beside the single window's, a paired phone's press to the same
 *     changed frame, taking turns with the keys, and the PSS with the audience window open against
 *     the single window;
 *   - the remote alone under Xvfb: a phone's press to the window's changed page;
 *   - the Bible core on a real Bible (the World English Bible's 30 MB OSIS export): the import on
 *     one core, word searches over the whole Bible and passages, p50 and p95 (bench/bible);
 *   - the Bible section in the real window (bench/bible-window): the same file imported through
 *     the section, with the longest round trip through the page meanwhile, a reference's last key
 *     to its passage painted and a search's last key to its results painted, p50 and p95; and
 *     stepping across the service order, from a hymn's last slide into the next hymn and into a
 *     passage, key to the entering frame;
 *   - the church's own hymns, 5,000 generated ones in the data folder (OWN_HYMNS): launch until the
 *     library is painted with them counted, and the summed PSS 5 s after, against the same build
 *     with none (a subject of the launch rounds); keystroke to frame with them against none; the
 *     watch's delay from another process's rename or removal of a file to the frame that shows
 *     it, over TRIALS (10) trials of an addition, a change and a removal each; SAVES (50) saves,
 *     from the page's request to the file renamed into place (inotify) and to the reply; and, with
 *     CHURN_HYMNS (10,000) of them, another program replacing a file every half second for
 *     CHURN_SECONDS (20): the host's answers to the page meanwhile and the web process's memory.
 *     Each row gives, beside its ratio, the figure measured before the host kept an index of the
 *     folder (3 January 2027), where one was taken;
 *   - the import of 2,000 generated songs from one folder into an empty data folder: the time to
 *     the summary, the gaps between the window's frames while it runs, and the songs the summary
 *     reports against the files in hymns/.
 *
 * A peer worship-presentation program is a column of the table but is never run: this project
 * runs no existing program of its kind. The load average is printed before and after, since every
 * figure but the sizes moves with it. Nothing here fails on a figure: it reports.
 */
import { execFileSync } from "node:child_process";
import { cpus, loadavg, totalmem } from "node:os";
import { readFileSync } from "node:fs";
import { IMPORT_GOAL_MS, PASSAGE_GOAL_P95_MS, SEARCH_GOAL_P95_MS, measureBible } from "../bible/bible-bench";
import {
  PASSAGE_GOAL_P95_MS as PAINTED_PASSAGE_GOAL_P95_MS,
  SEARCH_GOAL_P95_MS as PAINTED_SEARCH_GOAL_P95_MS,
  measureBibleWindow,
} from "../bible-window/bible-window-bench";
import { SCRIPT_BEFORE_BYTES, SCRIPT_GOAL_BYTES, measureBundle } from "../bundle/bundle-bench";
import { measureKeystrokes } from "../keystroke/keystroke-bench";
import { OWN_HYMN_COUNT, OWN_PSS_GOAL, measureLaunch } from "../launch/launch-bench";
import { IMPORT_SONGS, SONG_IMPORT_FRAME_GOAL_MS, SONG_IMPORT_GOAL_MS, measureImport, saveTenths } from "../import/import-bench";
import { SAVE_GOAL_P95_MS, WATCH_GOAL_MS, measureChurn, measureOwnHymns } from "../own-hymns/own-hymns-bench";
import { measureWebViewSteps } from "../presentation/webview-bench";
import { measureProjector } from "../projector/projector-bench";
import { measureRemote } from "../remote/remote-bench";
import { format, median, percentile } from "../stats";

/** The original build's documents: bytes served and bytes stored (Brotli). */
const ORIGINAL: Record<string, { served: number; stored: number }> = {
  script: { served: 384_548, stored: 116_615 },
  page: { served: 169, stored: 90 },
  stylesheet: { served: 20_579, stored: 4_907 },
  logo: { served: 25_317, stored: 24_791 },
};

const GOALS = {
  paintFloor: 1.1,
  paintChromium: 0.6,
  pssFloor: 1.15,
  pssChromium: 0.6,
  scriptWithoutCorpus: SCRIPT_GOAL_BYTES,
  keystrokeP95: 16,
  frameMs: 33,
  /** The audience's entering frame may come this much later than the single window's (p95). */
  audienceBeyondMs: 33,
  /** A phone's press to the projector's first changed frame, p95. */
  remotePressMs: 50,
  /** With 5,000 own hymns against none: launch to the painted library, keystroke p95, summed PSS. */
  ownPaint: 1.1,
  ownKeystroke: 1.1,
  ownPss: OWN_PSS_GOAL,
  watchMs: WATCH_GOAL_MS,
  saveP95Ms: SAVE_GOAL_P95_MS,
  importMs: SONG_IMPORT_GOAL_MS,
  importFrameMs: SONG_IMPORT_FRAME_GOAL_MS,
};

const PEER = "not measured";

/**
 * The own hymns' figures before the host kept an index of the folder and told the pages only
 * what changed (3 January 2027, on the machine of the task that asked for it): 5,000 own hymns
 * against none, a save's reply with 1,000, and 10,000 with a file replaced every half second.
 */
const OWN_BEFORE = {
  paint: "1.24x",
  pss: "472 / 231 MB, 2.04x",
  reply: "161 to 174",
  churnAnswerP95: "479",
  churnWeb: "2.4 GiB",
};

function command(file: string, args: string[]): string {
  try {
    return execFileSync(file, args, { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] }).trim();
  } catch {
    return "unknown";
  }
}

function machine(): string {
  const os = /^PRETTY_NAME="?([^"\n]*)/m.exec(readFileSync("/etc/os-release", "utf8"))?.[1] ?? "Linux";
  const cpu = cpus()[0]?.model.replace(/\s+/g, " ").trim() ?? "unknown CPU";
  return (
    `${cpu}, ${cpus().length} logical CPUs, ${format(totalmem() / 2 ** 30, 1)} GiB; ${os}, kernel ${command("uname", ["-r"])}; ` +
    `WebKitGTK ${command("pkg-config", ["--modversion", "webkit2gtk-4.1"])}; ${command("/usr/bin/chromium", ["--version"])}`
  );
}

const load = () => loadavg().map((l) => l.toFixed(2)).join(" ");
const bytes = (n: number | undefined) => (n === undefined ? "n/a" : n.toLocaleString("en"));
const ms = (n: number) => format(n, 1);
const x = (a: number, b: number) => (Number.isFinite(a / b) ? `${(a / b).toFixed(2)}x` : "n/a");
const met = (ok: boolean | undefined) => (ok === undefined ? "unknown" : ok ? "met" : "missed");
const within = (a: number, b: number, goal: number) => (Number.isFinite(a / b) ? a / b <= goal : undefined);

/** Which of dist/'s documents a path is. */
function kind(path: string): string {
  if (path.endsWith(".js")) return "script";
  if (path.endsWith(".html")) return "page";
  if (path.endsWith(".css")) return "stylesheet";
  if (path.endsWith(".png")) return "logo";
  if (path.endsWith(".woff2")) return "font faces";
  return path;
}

export async function runHarness(runs: number, passes: number, steps: number, trials = 10, saves = 50, churnHymns = 10_000, churnSeconds = 20): Promise<void> {
  const loadBefore = load();
  const started = Date.now();
  console.log(
    `Orvanel performance harness: ${runs} launches per subject after a warm-up, ${passes} keystroke passes, ${steps} slide steps, ` +
      `${trials} trials of each change the own hymns' watch sees, ${saves} saves.`,
  );
  console.log(`load average (1, 5, 15 min) at the start: ${loadBefore}`);

  const bundle = measureBundle();
  if (!bundle) {
    console.error("bench: dist/index.html not found: build first with `make build`");
    process.exitCode = 1;
    return;
  }
  console.log("\n== launch ==");
  const launch = await measureLaunch(runs);
  console.log("\n== keystroke ==");
  const keys = await measureKeystrokes(passes);
  console.log(`\n== keystroke, ${OWN_HYMN_COUNT.toLocaleString("en")} own hymns ==`);
  const ownKeys = await measureKeystrokes(passes, { ownHymns: OWN_HYMN_COUNT, floor: false });
  console.log("\n== presentation ==");
  const present = await measureWebViewSteps(steps);
  console.log("\n== projector ==");
  const projector = await measureProjector(steps);
  console.log("\n== remote ==");
  const remote = await measureRemote(steps);
  console.log("\n== own hymns: the watch and saves ==");
  const own = await measureOwnHymns(trials, saves);
  console.log(`\n== own hymns: ${churnHymns.toLocaleString("en")}, a file replaced every half second ==`);
  const churn = churnSeconds > 0 ? await measureChurn(churnHymns, churnSeconds) : undefined;
  console.log(`\n== import of ${IMPORT_SONGS.toLocaleString("en")} songs ==`);
  const imported = await measureImport(IMPORT_SONGS);
  console.log("\n== Bible core ==");
  const bible = measureBible();
  console.log("\n== Bible section, in the window ==");
  const bibleWindow = await measureBibleWindow(passes);
  const loadAfter = load();

  // One table: figure, the four subjects, ratios, goal.
  const table: string[][] = [["figure", "orvanel", "empty page", "chromium --app", "peer program", "ratios", "goal (at most)"]];
  const rule = () => table.push([]);
  if (launch) {
    const { own, empty, chromium } = launch;
    table.push([
      "launch -> library painted, ms",
      format(own.paint), format(empty.paint), format(chromium.paint), PEER,
      `${x(own.paint, empty.paint)} floor, ${x(own.paint, chromium.paint)} chromium`,
      `${GOALS.paintFloor}x floor ${met(within(own.paint, empty.paint, GOALS.paintFloor))}, ${GOALS.paintChromium}x chromium ${met(within(own.paint, chromium.paint, GOALS.paintChromium))}`,
    ]);
    table.push([
      "summed PSS 5 s after paint, MiB",
      format(own.pss, 1), format(empty.pss, 1), format(chromium.pss, 1), PEER,
      `${x(own.pss, empty.pss)} floor, ${x(own.pss, chromium.pss)} chromium`,
      `${GOALS.pssFloor}x floor ${met(within(own.pss, empty.pss, GOALS.pssFloor))}, ${GOALS.pssChromium}x chromium ${met(within(own.pss, chromium.pss, GOALS.pssChromium))}`,
    ]);
    for (const other of launch.compared) {
      table.push([
        `  ${other.name}: painted ms / PSS MiB`,
        `${format(other.paint)} / ${format(other.pss, 1)}`, "", "", "",
        `orvanel ${x(own.paint, other.paint)} / ${x(own.pss, other.pss)} of it`, "",
      ]);
    }
  } else {
    table.push(["launch and PSS", "not measured (see above)", "", "", PEER, "", ""]);
  }
  rule();
  if (keys) {
    const all = keys.all.map((s) => s.ms);
    const floor = keys.floor.map((s) => s.ms);
    const p95 = percentile(all, 95);
    table.push([
      `keystroke -> frame p50 / p95, ms (${all.length})`,
      `${ms(percentile(all, 50))} / ${ms(p95)}`,
      `${ms(percentile(floor, 50))} / ${ms(percentile(floor, 95))} (bare field)`,
      "", PEER,
      `p95 ${x(p95, percentile(floor, 95))} bare field`,
      `p95 ${GOALS.keystrokeP95} ms ${met(Number.isFinite(p95) ? p95 <= GOALS.keystrokeP95 : undefined)}`,
    ]);
  } else {
    table.push(["keystroke", "not measured (see above)", "", "", PEER, "", ""]);
  }
  if (present) {
    const { keyToEntrance: k, frameDelta: f, stepLength: l } = present;
    table.push(["step: key -> entering frame p50 / p95, ms", `${ms(k.p50)} / ${ms(k.p95)}`, "", "", PEER, "leave alone: 220 ms", ""]);
    table.push([
      "step: frame delta p50 / p95 / max, ms", `${ms(f.p50)} / ${ms(f.p95)} / ${ms(f.worst)}`, "", "", PEER,
      `${f.over33} of ${f.count} over ${GOALS.frameMs} ms`,
      `none over ${GOALS.frameMs} ms ${met(f.count > 0 ? f.over33 === 0 : undefined)}`,
    ]);
    table.push(["step: key -> entrance ended p50 / p95, ms", `${ms(l.p50)} / ${ms(l.p95)}`, "", "", PEER, "by design: 440 ms", ""]);
  } else {
    table.push(["slide step", "not measured (see above)", "", "", PEER, "", ""]);
  }
  if (projector) {
    const { keyToChange: c, keyToEntrance: e } = projector;
    const beyond = present ? e.p95 - present.keyToEntrance.p95 : NaN;
    table.push([`projector: key -> audience changed p50 / p95, ms (${projector.steps})`, `${ms(c.p50)} / ${ms(c.p95)}`, "", "", PEER, "", ""]);
    if (projector.phone) {
      const { pressToChange: r, steps: presses } = projector.phone;
      table.push([
        `remote: phone press -> projector changed p50 / p95, ms (${presses})`, `${ms(r.p50)} / ${ms(r.p95)}`, "", "", PEER,
        `p95 ${ms(r.p95 - c.p95)} ms beyond the key's`,
        `p95 ${GOALS.remotePressMs} ms ${met(Number.isFinite(r.p95) ? r.p95 <= GOALS.remotePressMs : undefined)}`,
      ]);
    } else {
      table.push(["remote: phone press -> projector changed", "not measured (see above)", "", "", PEER, "", ""]);
    }
    table.push([
      "projector: key -> audience entering p50 / p95, ms", `${ms(e.p50)} / ${ms(e.p95)}`, "", "", PEER,
      `p95 ${ms(beyond)} ms beyond the single window's`,
      `${GOALS.audienceBeyondMs} ms beyond ${met(Number.isFinite(beyond) ? beyond <= GOALS.audienceBeyondMs : undefined)}`,
    ]);
    table.push([
      "projector: summed PSS single / audience open, MiB", `${format(projector.pssSingle, 1)} / ${format(projector.pssAudience, 1)}`, "", "", PEER,
      `${x(projector.pssAudience, projector.pssSingle)} single, +${format(projector.pssAudience - projector.pssSingle, 1)} MiB`, "",
    ]);
  } else {
    table.push(["projector", "not measured (see above)", "", "", PEER, "", ""]);
  }
  if (remote) {
    const { pressToChange: r } = remote;
    table.push([
      `remote: phone press -> window changed p50 / p95, ms (${remote.steps})`, `${ms(r.p50)} / ${ms(r.p95)}`, "", "", PEER,
      "under Xvfb: the page, not yet its frame", "",
    ]);
  } else {
    table.push(["remote", "not measured (see above)", "", "", PEER, "", ""]);
  }
  rule();
  const library = OWN_HYMN_COUNT.toLocaleString("en");
  if (launch) {
    const { own: none, ownHymns } = launch;
    table.push([
      `own hymns: launch -> painted with ${library} / none, ms`,
      `${format(ownHymns.paint)} / ${format(none.paint)}`, "", "", PEER,
      `${x(ownHymns.paint, none.paint)} none; before ${OWN_BEFORE.paint}`,
      `${GOALS.ownPaint}x none ${met(within(ownHymns.paint, none.paint, GOALS.ownPaint))}`,
    ]);
    table.push([
      `own hymns: summed PSS 5 s after paint with ${library} / none, MiB`,
      `${format(ownHymns.pss, 1)} / ${format(none.pss, 1)}`, "", "", PEER,
      `${x(ownHymns.pss, none.pss)} none; before ${OWN_BEFORE.pss}`,
      `${GOALS.ownPss}x none ${met(within(ownHymns.pss, none.pss, GOALS.ownPss))}`,
    ]);
    table.push([
      `own hymns: launch and PSS with ${library} against the empty page`,
      `${format(ownHymns.paint)} ms / ${format(ownHymns.pss, 1)} MiB`, `${format(launch.empty.paint)} / ${format(launch.empty.pss, 1)}`, "", PEER,
      `${x(ownHymns.paint, launch.empty.paint)} / ${x(ownHymns.pss, launch.empty.pss)} floor`,
      `${GOALS.paintFloor}x floor ${met(within(ownHymns.paint, launch.empty.paint, GOALS.paintFloor))}, ${GOALS.pssFloor}x ${met(within(ownHymns.pss, launch.empty.pss, GOALS.pssFloor))}`,
    ]);
  } else {
    table.push([`own hymns: launch and PSS with ${library}`, "not measured (see above)", "", "", PEER, "", ""]);
  }
  if (keys && ownKeys) {
    const none = percentile(keys.all.map((s) => s.ms), 95);
    const many = percentile(ownKeys.all.map((s) => s.ms), 95);
    table.push([
      `own hymns: keystroke -> frame p95 with ${library} / none, ms`,
      `${ms(many)} / ${ms(none)}`, "", "", PEER,
      `${x(many, none)} none; p50 ${ms(percentile(ownKeys.all.map((s) => s.ms), 50))} / ${ms(percentile(keys.all.map((s) => s.ms), 50))}`,
      `${GOALS.ownKeystroke}x none ${met(within(many, none, GOALS.ownKeystroke))}`,
    ]);
  } else {
    table.push([`own hymns: keystroke with ${library}`, "not measured (see above)", "", "", PEER, "", ""]);
  }
  if (own) {
    const { added, changed, removed } = own.watch;
    const seen = [...added, ...changed, ...removed];
    const watchP95 = percentile(seen, 95);
    table.push([
      `own hymns: watch, rename/removal -> shown p50 / p95, ms (${seen.length})`,
      `${ms(percentile(seen, 50))} / ${ms(watchP95)}`, "", "", PEER,
      `p95 added ${ms(percentile(added, 95))}, changed ${ms(percentile(changed, 95))}, removed ${ms(percentile(removed, 95))}`,
      `every one under ${GOALS.watchMs} ms ${met(Number.isFinite(watchP95) ? percentile(seen, 100) < GOALS.watchMs : undefined)}`,
    ]);
    const renamed = own.saves.map((s) => s.renamed);
    const replied = own.saves.map((s) => s.replied);
    const replyP95 = percentile(replied, 95);
    table.push([
      `own hymns: save -> reply in the page p50 / p95, ms (${replied.length})`,
      `${ms(percentile(replied, 50))} / ${ms(replyP95)}`, "", "", PEER,
      `on disk p50 / p95 ${ms(percentile(renamed, 50))} / ${ms(percentile(renamed, 95))}; before ${OWN_BEFORE.reply} (1,000)`,
      `p95 under ${GOALS.saveP95Ms} ms ${met(Number.isFinite(replyP95) ? replyP95 < GOALS.saveP95Ms : undefined)}`,
    ]);
  } else {
    table.push(["own hymns: watch and saves", "not measured (see above)", "", "", PEER, "", ""]);
  }
  if (churn) {
    table.push([
      `own hymns: ${churn.ownHymns.toLocaleString("en")}, a file replaced each 0.5 s: host answers p50 / p95, ms (${churn.answers.length})`,
      `${ms(percentile(churn.answers, 50))} / ${ms(percentile(churn.answers, 95))}`, "", "", PEER,
      `web process ${format(churn.webStart, 1)} -> ${format(churn.webEnd, 1)} MiB in ${churn.seconds} s; before p95 ${OWN_BEFORE.churnAnswerP95}, web process to ${OWN_BEFORE.churnWeb}`,
      "",
    ]);
  } else if (churnSeconds > 0) {
    table.push(["own hymns: a file replaced every half second", "not measured (see above)", "", "", PEER, "", ""]);
  }
  if (imported) {
    const gaps = imported.frameGaps;
    const over = gaps.filter((gap) => gap > GOALS.importFrameMs).length;
    const tenths = saveTenths(imported.saves);
    table.push([
      `import of ${imported.songs.toLocaleString("en")} songs (${imported.files} files) -> summary, s`,
      format(imported.totalMs / 1000, 1), "", "", PEER,
      `a save +${format(tenths.per100, 1)} ms per 100 hymns in the folder; saves add up to ${format(tenths.sum / 1000, 1)} s`,
      `${GOALS.importMs / 1000} s ${met(Number.isFinite(imported.totalMs) ? imported.totalMs < GOALS.importMs : undefined)}`,
    ]);
    table.push([
      `import: frame gaps p50 / p95 / max, ms (${gaps.length})`,
      `${ms(percentile(gaps, 50))} / ${ms(percentile(gaps, 95))} / ${ms(percentile(gaps, 100))}`, "", "", PEER,
      `${over} of ${gaps.length} over ${GOALS.importFrameMs} ms`,
      `none over ${GOALS.importFrameMs} ms ${met(gaps.length > 0 ? over === 0 : undefined)}`,
    ]);
    table.push([
      "import: songs reported / files in hymns/",
      `${imported.reported} / ${imported.onDisk}`, "", "", PEER,
      `${imported.songs} songs in the folder`,
      `equal ${met(imported.reported === imported.onDisk)}`,
    ]);
  } else {
    table.push(["import", "not measured (see above)", "", "", PEER, "", ""]);
  }
  rule();
  if (bible) {
    const importMs = median(bible.import_ms);
    table.push([
      `bible: import of a ${format(bible.source_bytes / 1e6, 1)} MB OSIS file, one core, ms`,
      format(importMs), "", "", PEER,
      `${bible.verses.toLocaleString("en")} verses, peak RSS ${format(bible.peak_rss_mib, 1)} MiB`,
      `${IMPORT_GOAL_MS.toLocaleString("en")} ms ${met(importMs < IMPORT_GOAL_MS)}`,
    ]);
    table.push([
      "bible: word search, whole Bible, p50 / p95, ms",
      `${format(bible.search_p50_ms, 2)} / ${format(bible.search_p95_ms, 2)}`, "", "", PEER,
      `max ${format(bible.search_max_ms, 2)} ms`,
      `p95 ${SEARCH_GOAL_P95_MS} ms ${met(bible.search_p95_ms < SEARCH_GOAL_P95_MS)}`,
    ]);
    table.push([
      "bible: passage, p50 / p95, ms",
      `${format(bible.passage_p50_ms, 3)} / ${format(bible.passage_p95_ms, 3)}`, "", "", PEER,
      "6 to 176 verses",
      `p95 ${PASSAGE_GOAL_P95_MS} ms ${met(bible.passage_p95_ms < PASSAGE_GOAL_P95_MS)}`,
    ]);
  } else {
    table.push(["bible core", "not measured (see above)", "", "", PEER, "", ""]);
  }
  if (bibleWindow) {
    const { passages, searches } = bibleWindow;
    table.push([
      "bible: import in the window, press to summary, ms",
      format(bibleWindow.importMs), "", "", PEER,
      `longest round trip through the page meanwhile ${format(bibleWindow.longestAnswerMs)} ms`,
      `${IMPORT_GOAL_MS.toLocaleString("en")} ms ${met(bibleWindow.importMs < IMPORT_GOAL_MS)}`,
    ]);
    table.push([
      `bible: key -> passage painted p50 / p95, ms (${passages.length})`,
      `${format(percentile(passages, 50), 1)} / ${format(percentile(passages, 95), 1)}`, "", "", PEER,
      `worst ${format(percentile(passages, 100), 1)} ms`,
      `p95 ${PAINTED_PASSAGE_GOAL_P95_MS} ms ${met(percentile(passages, 95) < PAINTED_PASSAGE_GOAL_P95_MS)}`,
    ]);
    table.push([
      `bible: key -> search results painted p50 / p95, ms (${searches.length})`,
      `${format(percentile(searches, 50), 1)} / ${format(percentile(searches, 95), 1)}`, "", "", PEER,
      `worst ${format(percentile(searches, 100), 1)} ms`,
      `p95 ${PAINTED_SEARCH_GOAL_P95_MS} ms ${met(percentile(searches, 95) < PAINTED_SEARCH_GOAL_P95_MS)}`,
    ]);
    const { hymnToHymn, hymnToPassage } = bibleWindow;
    table.push([
      `order: hymn -> hymn, key -> entering frame p50 / p95, ms (${hymnToHymn.length})`,
      `${format(percentile(hymnToHymn, 50), 1)} / ${format(percentile(hymnToHymn, 95), 1)}`, "", "", PEER,
      "the leave alone: 220 ms", "",
    ]);
    table.push([
      `order: hymn -> passage, key -> entering frame p50 / p95, ms (${hymnToPassage.length})`,
      `${format(percentile(hymnToPassage, 50), 1)} / ${format(percentile(hymnToPassage, 95), 1)}`, "", "", PEER,
      `${x(percentile(hymnToPassage, 95), percentile(hymnToHymn, 95))} hymn -> hymn`,
      `no slower than hymn -> hymn ${met(percentile(hymnToPassage, 95) <= percentile(hymnToHymn, 95))}`,
    ]);
  } else {
    table.push(["bible section in the window", "not measured (see above)", "", "", PEER, "", ""]);
  }
  rule();
  // The faces are one row: seven files that only ever change together.
  const faces = bundle.rows.filter((row) => kind(row.path) === "font faces");
  const rows = bundle.rows.filter((row) => kind(row.path) !== "font faces");
  if (faces.length > 0) {
    rows.push({
      path: `${faces.length} font faces.woff2`,
      served: faces.reduce((sum, row) => sum + row.served, 0),
      stored: faces.reduce((sum, row) => sum + row.stored, 0),
    });
  }
  for (const row of rows) {
    const original = ORIGINAL[kind(row.path)];
    table.push([
      `${kind(row.path)}, bytes served / Brotli`,
      `${bytes(row.served)} / ${bytes(row.stored)}`, "", "", "",
      original ? `${x(row.served, original.served)} / ${x(row.stored, original.stored)} of original ${bytes(original.served)} / ${bytes(original.stored)}` : "",
      "",
    ]);
  }
  const without = bundle.withoutCorpus;
  table.push([
    "start script without the corpus, bytes",
    without ? `${bytes(without.served)} / ${bytes(without.stored)}` : "corpus not found in the script", "", "", "",
    without ? `${x(without.served, SCRIPT_BEFORE_BYTES)} of 3 January 2027's ${bytes(SCRIPT_BEFORE_BYTES)}` : "",
    `${GOALS.scriptWithoutCorpus.toLocaleString("en")} served ${met(without ? without.served <= GOALS.scriptWithoutCorpus : undefined)}`,
  ]);

  const widths = table[0]!.map((_, column) => Math.max(...table.map((row) => (row[column] ?? "").length)));
  const line = (row: string[]) => row.map((cell, column) => cell.padEnd(widths[column] ?? 0)).join("  ").trimEnd();
  console.log(`\n== Orvanel performance, ${new Date().toISOString().slice(0, 16).replace("T", " ")} UTC ==`);
  console.log(`machine: ${machine()}`);
  console.log(`load average (1, 5, 15 min): ${loadBefore} at the start, ${loadAfter} at the end; ${format((Date.now() - started) / 60_000, 1)} min`);
  console.log(
    `launch and PSS: medians of ${runs} launches after a warm-up, subjects taking turns, each in its own Xvfb desktop; ` +
      `keystroke and slide steps in the real web view (test host, DMA-BUF renderer off${present ? `, ${present.size}, hymn 131, ${present.steps} steps` : ""}); ` +
      `own hymns: ${library} generated OpenLyrics files in the data folder before the start, the watch and saves in the test host with them`,
  );
  console.log(line(table[0]!));
  console.log(widths.map((w) => "-".repeat(w)).join("  "));
  for (const row of table.slice(1)) console.log(row.length === 0 ? "" : line(row));
  console.log(`\npeer: a peer worship-presentation program is not measured: this project runs no existing program of its kind.`);
}
