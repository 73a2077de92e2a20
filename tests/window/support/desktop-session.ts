/**
 * A private desktop for each test: an X server (x-server.ts: Xvfb, or two monitors on Xorg),
 * optionally a D-Bus session bus and a window manager, and temporary home and XDG folders, so
 * that tests neither see nor disturb the user's desktop, data or each other. Everything is
 * inspected from outside, as a user's desktop would.
 */
import { afterEach } from "vitest";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { requireExecutable } from "./app";
import { proxyEnv, refusingProxyUrl } from "./network";
import { type AppProcess, type ExitStatus, startProcess } from "./processes";
import { processTree, waitUntilEnded } from "./proc";
import { Screen } from "./pixels";
import { startSessionBus } from "./session-bus";
import { readStorage, storageFile } from "./storage";
import { X11Display } from "./x11";
import { type StartDisplayServer, startXvfb } from "./x-server";

export interface SessionOptions {
  /**
   * Whether the session has a D-Bus session bus (the default). Without one, the application's
   * bus address points nowhere, as on a desktop whose bus is gone.
   */
  bus?: boolean;
  /**
   * Whether a window manager runs (not by default: windows then sit at 0,0 with no frame). Only
   * a window manager performs full-screen requests. `true` is the tests' own minimal one
   * (tests/window/xhelper.c); "openbox" is Debian's openbox with its default configuration, a
   * small real desktop's window manager that frames, places and focuses windows.
   */
  windowManager?: boolean | "openbox";
  /** The X server to run; Xvfb with one 1920 x 1080 screen by default. */
  displayServer?: StartDisplayServer;
}

export interface LaunchOptions {
  args?: string[];
  env?: Record<string, string>;
}

export class DesktopSession {
  readonly dataHome: string;
  readonly x11: X11Display;
  readonly screen: Screen;
  private readonly processes: AppProcess[] = [];

  private constructor(
    readonly root: string,
    /** The environment every process of the session gets. */
    readonly env: NodeJS.ProcessEnv,
    display: string,
    private readonly services: AppProcess[],
  ) {
    this.dataHome = join(root, "data");
    this.x11 = new X11Display(display, env);
    this.screen = new Screen(this.x11, root);
  }

  static async start({ bus = true, windowManager = false, displayServer = startXvfb }: SessionOptions = {}): Promise<DesktopSession> {
    const root = mkdtempSync(join(tmpdir(), "orvanel-window-"));
    const folders = {
      HOME: join(root, "home"),
      XDG_DATA_HOME: join(root, "data"),
      XDG_CACHE_HOME: join(root, "cache"),
      XDG_CONFIG_HOME: join(root, "config"),
      XDG_RUNTIME_DIR: join(root, "runtime"),
    };
    for (const folder of Object.values(folders)) mkdirSync(folder, { mode: 0o700 });

    // NO_AT_BRIDGE: GTK's accessibility bridge would start an accessibility bus of its own in
    // every session, which costs start-up time and is nothing these tests look at.
    const env: NodeJS.ProcessEnv = {
      ...process.env,
      ...folders,
      GDK_BACKEND: "x11",
      NO_AT_BRIDGE: "1",
      ...proxyEnv(await refusingProxyUrl()),
    };
    for (const name of ["DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XAUTHORITY", "G_MESSAGES_DEBUG"]) {
      delete env[name];
    }
    for (const name of Object.keys(env)) if (name.startsWith("ORVANEL_")) delete env[name];

    const services: AppProcess[] = [];
    try {
      const server = await displayServer(env);
      services.push(server.process);
      env.DISPLAY = server.display;
      if (bus) {
        const sessionBus = await startSessionBus(env);
        services.push(sessionBus.process);
        env.DBUS_SESSION_BUS_ADDRESS = sessionBus.address;
      } else {
        env.DBUS_SESSION_BUS_ADDRESS = "unix:path=/nonexistent";
      }
      const session = new DesktopSession(root, env, server.display, services);
      if (windowManager === "openbox") services.push(await session.x11.startOpenbox());
      else if (windowManager) services.push(await session.x11.startWindowManager());
      return session;
    } catch (error) {
      for (const service of services) service.kill("SIGTERM");
      rmSync(root, { recursive: true, force: true });
      throw error;
    }
  }

  /** Starts an executable in the session; it is killed at `dispose` if still running. */
  launch(binary: string, { args = [], env = {} }: LaunchOptions = {}): AppProcess {
    requireExecutable(binary);
    const app = startProcess(binary.split("/").pop() ?? binary, binary, args, { ...this.env, ...env });
    this.processes.push(app);
    return app;
  }

  /** Writes a file into the session's temporary folder and returns its path. */
  writeFile(name: string, text: string): string {
    const path = join(this.root, name);
    writeFileSync(path, text);
    return path;
  }

  /** The app origin's localStorage. Only meaningful once every process of the app has exited. */
  readStorage(): Promise<Map<string, string>> {
    return readStorage(storageFile(this.dataHome));
  }

  /**
   * Closes `windows` of `app` one by one and waits until the app and every helper process it had
   * (the web view's) have ended: only then has the web view's storage been written out.
   */
  async closeApp(app: AppProcess, windows: string[], timeoutMs = 30_000): Promise<ExitStatus> {
    const tree = processTree(app.pid);
    for (const window of windows) await this.x11.closeWindow(window);
    const status = await app.waitForExit(timeoutMs);
    await waitUntilEnded(tree, `${app.label} after its windows closed`, timeoutMs);
    return status;
  }

  /** Kills whatever the test left running, stops the session's services, removes its folders. */
  async dispose(): Promise<void> {
    for (const app of this.processes) app.kill("SIGKILL");
    await Promise.all(this.processes.map((app) => app.waitForExit(10_000).catch(() => undefined)));
    for (const service of this.services.reverse()) {
      service.child.stdin?.end();
      service.kill("SIGTERM");
      await service.waitForExit(10_000).catch(() => service.kill("SIGKILL"));
    }
    rmSync(this.root, { recursive: true, force: true });
  }
}

/**
 * Gives each test of the enclosing `describe` a desktop session of its own when it asks for one,
 * and disposes of it after the test:
 *
 *   const desktop = useDesktopSession();
 *   it("...", async () => {
 *     const session = await desktop({ bus: false });
 *
 * Asking again in the same test returns the same session; asking again with options is an error,
 * since the session already running may not have them.
 */
export function useDesktopSession(): (options?: SessionOptions) => Promise<DesktopSession> {
  let session: DesktopSession | undefined;
  afterEach(async () => {
    await session?.dispose();
    session = undefined;
  });
  return async (options) => {
    if (session && options) throw new Error("this test already has a desktop session; options go with its first request");
    if (session) return session;
    session = await DesktopSession.start(options);
    return session;
  };
}
