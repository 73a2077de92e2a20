/** Values planted in the web view's localStorage database before the app starts. */
import { execFile } from "node:child_process";
import { mkdirSync } from "node:fs";
import { dirname } from "node:path";
import { promisify } from "node:util";
import { storageFile } from "./storage";

const run = promisify(execFile);

/**
 * Creates the app origin's localStorage database under `dataHome` holding exactly `entries`, in
 * the form the web view keeps: table ItemTable, keys as text, values as UTF-16LE blobs.
 */
export async function plantStorage(dataHome: string, entries: Record<string, string>): Promise<void> {
  const file = storageFile(dataHome);
  mkdirSync(dirname(file), { recursive: true });
  const rows = Object.entries(entries).map(
    ([key, value]) => `(CAST(X'${Buffer.from(key, "utf8").toString("hex")}' AS TEXT), X'${Buffer.from(value, "utf16le").toString("hex")}')`,
  );
  const sql = [
    "CREATE TABLE ItemTable (key TEXT UNIQUE ON CONFLICT REPLACE, value BLOB NOT NULL ON CONFLICT FAIL);",
    ...(rows.length > 0 ? [`INSERT INTO ItemTable VALUES ${rows.join(", ")};`] : []),
  ].join("\n");
  // Through standard input: a value of a few MiB would not fit in one command-line argument.
  const planting = run("sqlite3", [file]);
  planting.child.stdin?.end(sql);
  await planting;
}
