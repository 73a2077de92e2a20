/**
 * The app started under tests/window/reaper.c, which adopts the web view's helper processes when
 * the host is killed and waits for them: a test that kills the host leaves no zombie behind, and
 * the reaper's own exit says that every process of the app has ended.
 */
import { join } from "node:path";
import { repoRoot } from "./app";
import { compiledHelper } from "./c-helper";
import type { DesktopSession } from "./desktop-session";
import type { AppProcess, ExitStatus } from "./processes";
import { waitFor } from "./wait";

const reaper = () => compiledHelper(join(repoRoot, "tests/window/reaper.c"));

export interface ReapedApp {
  /** The reaper: it ends once the host and every helper process have ended. */
  reaper: AppProcess;
  /** The host process itself (the product or the test host). */
  host: number;
}

/**
 * Starts `binary` in `session` under the reaper and waits until the host process runs. `wrapper`
 * is a command that ends by executing its last argument in its own place (`unshare ... sh -c
 * '... exec "$@"'`), so that the reaper's child is still the host.
 */
export async function launchReaped(
  session: DesktopSession,
  binary: string,
  env: Record<string, string> = {},
  wrapper: string[] = [],
): Promise<ReapedApp> {
  const app = session.launch(await reaper(), { args: [...wrapper, binary], env });
  const host = await waitFor(`the reaper to start ${binary}`, () => {
    const pid = /^child (\d+)$/m.exec(app.stdout)?.[1];
    if (pid) return Number(pid);
    if (!app.running) throw new Error(app.describe());
    return undefined;
  }, { timeoutMs: 15_000, intervalMs: 10 });
  return { reaper: app, host };
}

/** Waits until the host and every helper process have ended; returns the host's exit status. */
export function appEnded({ reaper }: ReapedApp, timeoutMs = 60_000): Promise<ExitStatus> {
  return reaper.waitForExit(timeoutMs);
}
