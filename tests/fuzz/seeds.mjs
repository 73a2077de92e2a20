// Writes the fuzz targets' seeds, one file per input: for the message parser every message,
// reply and event of the protocol's table (tests/protocol/cases.json), as the host receives or
// sends it, and the lines of remote_messages.txt (what a phone sends the remote); for the
// request paths the lines of request_paths.txt.
//   node tests/fuzz/seeds.mjs OUT_DIR   (writes OUT_DIR/host_message/ and OUT_DIR/request_path/)
import { mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";

const here = import.meta.dirname;
const out = process.argv[2];
if (!out) {
  console.error("usage: node tests/fuzz/seeds.mjs OUT_DIR");
  process.exit(2);
}

const cases = JSON.parse(readFileSync(join(here, "../protocol/cases.json"), "utf8"));
const messages = [
  ...cases.messages.map((c) => ("text" in c ? c.text : JSON.stringify(c.message))),
  ...cases.replies.map((c) => c.json),
  ...cases.events.map((c) => ("json" in c ? c.json : JSON.stringify(c.detail))),
  ...readFileSync(join(here, "remote_messages.txt"), "utf8").split("\n").slice(0, -1),
];
const paths = readFileSync(join(here, "request_paths.txt"), "utf8").split("\n").slice(0, -1);

for (const [target, inputs] of [["host_message", messages], ["request_path", paths]]) {
  const dir = join(out, target);
  // Written anew each time, so that a case taken out of the table leaves no seed behind.
  rmSync(dir, { recursive: true, force: true });
  mkdirSync(dir, { recursive: true });
  inputs.forEach((input, i) => writeFileSync(join(dir, `seed-${String(i).padStart(3, "0")}`), input));
}
