/** The web view's localStorage database of the app's origin, read after the app has exited. */
import { existsSync } from "node:fs";
import { join } from "node:path";
import { execFile } from "node:child_process";
import { promisify } from "node:util";
import { APP_ID } from "./app";

const run = promisify(execFile);

/** Where the web view keeps the app origin's localStorage under `dataHome` (XDG_DATA_HOME). */
export function storageFile(dataHome: string): string {
  return join(dataHome, APP_ID, "localstorage/orvanel_localhost_0.localstorage");
}

/**
 * Every key and value of the database: SQLite, keys as UTF-8 text and values as UTF-16LE. Only
 * meaningful once every process of the app has exited.
 */
export async function readStorage(file: string): Promise<Map<string, string>> {
  if (!existsSync(file)) {
    throw new Error(`no localStorage database at ${file}: the page stored nothing`);
  }
  const { stdout } = await run("sqlite3", [file, "select hex(key), hex(value) from ItemTable"]);
  const entries = new Map<string, string>();
  for (const line of stdout.split("\n").filter(Boolean)) {
    const [key = "", value = ""] = line.split("|");
    entries.set(Buffer.from(key, "hex").toString("utf8"), Buffer.from(value, "hex").toString("utf16le"));
  }
  return entries;
}
