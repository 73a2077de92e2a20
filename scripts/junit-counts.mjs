// Prints "PASSED FAILED SKIPPED" for a JUnit XML report, as ctest (--output-junit) and Vitest
// (--reporter=junit) write them. Exits 1, printing nothing, when the report is missing or holds
// no test suite: the runner then ended before it could report, and its counts are unknown.
//
// Usage: node scripts/junit-counts.mjs REPORT.xml

import { readFileSync } from "node:fs";

const [file] = process.argv.slice(2);
if (file === undefined) {
  console.error("usage: node scripts/junit-counts.mjs REPORT.xml");
  process.exit(2);
}

let xml;
try {
  xml = readFileSync(file, "utf8");
} catch {
  process.exit(1);
}

// Every <testsuite> carries its own totals; <testsuites>, which only some runners write, does not
// match the pattern. Attribute values are quoted, so a ">" inside one cannot end the tag early.
const suiteTag = /<testsuite((?:\s+[\w:.-]+\s*=\s*(?:"[^"]*"|'[^']*'))*)\s*\/?>/g;
const attribute = /([\w:.-]+)\s*=\s*(?:"([^"]*)"|'([^']*)')/g;

let suites = 0;
let tests = 0;
let failed = 0;
let skipped = 0;
for (const [, attributes = ""] of xml.matchAll(suiteTag)) {
  suites++;
  const count = {};
  for (const [, name = "", double, single] of attributes.matchAll(attribute)) {
    count[name] = Number(double ?? single) || 0;
  }
  tests += count.tests ?? 0;
  // Vitest counts a test that threw outside an assertion among the failures, other runners among
  // the errors; ctest puts tests it was told not to run under "disabled".
  failed += (count.failures ?? 0) + (count.errors ?? 0);
  skipped += (count.skipped ?? 0) + (count.disabled ?? 0);
}
if (suites === 0) process.exit(1);
console.log(`${tests - failed - skipped} ${failed} ${skipped}`);
