// The closing line of `make test` is summed from these counts, so a miscount there would report a
// failed run as clean.

import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { afterAll, describe, expect, it } from "vitest";

const SCRIPT = fileURLToPath(new URL("./junit-counts.mjs", import.meta.url));
const dir = mkdtempSync(join(tmpdir(), "orvanel-junit-"));
afterAll(() => rmSync(dir, { recursive: true, force: true }));

function counts(report: string | undefined): { status: number | null; stdout: string } {
  const file = join(dir, `report-${Math.random().toString(36).slice(2)}.xml`);
  if (report !== undefined) writeFileSync(file, report);
  const { status, stdout } = spawnSync(process.execPath, [SCRIPT, file], { encoding: "utf8" });
  return { status, stdout };
}

// Shaped as ctest 3.25 writes it: one suite, with "disabled" beside "skipped".
const CTEST = `<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="orvanel" tests="6" failures="1" disabled="1" skipped="1" hostname="vm" time="3">
  <testcase name="brotli" classname="brotli" time="0.1" status="run"/>
  <testcase name="lock" classname="lock" time="0.2" status="fail"><failure message="Failed"/></testcase>
</testsuite>
`;

// Shaped as Vitest writes it: totals on <testsuites> too, which must not be counted twice, and a
// file name with a ">" in an attribute.
const VITEST = `<?xml version="1.0" encoding="UTF-8" ?>
<testsuites name="vitest tests" tests="7" failures="2" errors="0" time="0.1">
    <testsuite name="a>b.test.ts" timestamp="2026-12-16T06:11:54.379Z" hostname="vm" tests="4" failures="1" errors="0" skipped="2" time="0.01">
    </testsuite>
    <testsuite name='c.test.ts' tests='3' failures='1' errors='1' skipped='0' time='0'>
    </testsuite>
</testsuites>
`;

describe("junit-counts", () => {
  it.each<[string, string, string]>([
    ["a ctest report", CTEST, "3 1 2\n"],
    ["a vitest report, errors counted as failures", VITEST, "2 3 2\n"],
    ["an empty suite", `<testsuite name="none" tests="0" failures="0"/>`, "0 0 0\n"],
  ])("counts %s as passed, failed, skipped", (_name, report, expected) => {
    expect(counts(report)).toEqual({ status: 0, stdout: expected });
  });

  it.each<[string, string | undefined]>([
    ["a missing report", undefined],
    ["a report without a suite", `<?xml version="1.0"?>\n<testsuites tests="3" failures="0"></testsuites>\n`],
    ["a report cut off inside its first suite tag", `<testsuite name="x" tests="3"`],
  ])("prints nothing and fails for %s", (_name, report) => {
    expect(counts(report)).toEqual({ status: 1, stdout: "" });
  });
});
