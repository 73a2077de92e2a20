/**
 * Two Syncthing instances that keep one folder of each side in step over the loopback address and
 * nothing else: each has a home of its own, is configured before it starts (no discovery, relays,
 * NAT traversal, usage or crash reports, upgrades), and knows the other by its device ID; the
 * first reaches the second at a static tcp://127.0.0.1 address. A test talks to them through their REST API with an API key.
 *
 *   const pair = await startSyncthingPair([hymnsOfA, hymnsOfB]);
 *   try {
 *     await pair.pause();
 *   } finally {
 *     await pair.dispose();
 *   }
 */
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { freeLoopbackPort } from "./network";
import { type AppProcess, startProcess } from "./processes";
import { waitFor } from "./wait";

export const SYNCTHING_BINARY = "/usr/bin/syncthing";
/** The shared folder's ID, the same on both sides, as Syncthing pairs folders by it. */
export const FOLDER_ID = "orvanel-hymns";

const API_KEY = "orvanel-test-api-key";

/** What one side's database says of one file. */
export interface SyncedFile {
  /** The file's version vector, which changes once the side has scanned a change. */
  version: string[];
  deleted: boolean;
}

export class SyncthingPeer {
  constructor(
    readonly name: string,
    readonly deviceId: string,
    readonly home: string,
    private readonly apiPort: number,
    readonly process: AppProcess,
  ) {}

  /** Calls the REST API; throws, with the answer, on anything but a 2xx. */
  async rest<T = unknown>(method: "GET" | "POST" | "PATCH", path: string, body?: unknown): Promise<T> {
    const response = await fetch(`http://127.0.0.1:${this.apiPort}${path}`, {
      method,
      headers: { "X-API-Key": API_KEY, ...(body === undefined ? {} : { "content-type": "application/json" }) },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await response.text();
    if (!response.ok) throw new Error(`Syncthing ${this.name}: ${method} ${path} answered ${response.status}: ${text.slice(0, 300)}`);
    return (text ? JSON.parse(text) : undefined) as T;
  }

  /** Whether the REST API answers; `undefined` while it does not (still starting). */
  async answering(): Promise<true | undefined> {
    if (!this.process.running) throw new Error(`Syncthing ${this.name} ended: ${this.process.describe()}`);
    try {
      await this.rest("GET", "/rest/system/ping");
      return true;
    } catch {
      return undefined;
    }
  }

  /** Whether this side is connected to `other` now. */
  async connectedTo(other: SyncthingPeer): Promise<boolean> {
    const { connections } = await this.rest<{ connections: Record<string, { connected: boolean }> }>("GET", "/rest/system/connections");
    return connections[other.deviceId]?.connected === true;
  }

  /** The shared folder's state ("idle", "scanning", "syncing" …) and what it still needs. */
  async folderStatus(): Promise<{ state: string; needTotalItems: number }> {
    return this.rest("GET", `/rest/db/status?folder=${FOLDER_ID}`);
  }

  /** This side's own record of `file`, or undefined when it has none. */
  async localFile(file: string): Promise<SyncedFile | undefined> {
    try {
      const answer = await this.rest<{ local?: SyncedFile }>("GET", `/rest/db/file?folder=${FOLDER_ID}&file=${encodeURIComponent(file)}`);
      return answer.local;
    } catch {
      return undefined;
    }
  }

  /** The last lines of its log, for a failure message. */
  describe(): string {
    return `Syncthing ${this.name}: ${this.process.running ? "running" : "ended"}; log: ${this.process.stdout.slice(-1500)}${this.process.stderr.slice(-500)}`;
  }
}

export interface SyncthingPair {
  a: SyncthingPeer;
  b: SyncthingPeer;
  /** Pauses both sides' device (each stops talking to the other) and waits until they are apart. */
  pause(): Promise<void>;
  /** Resumes both and waits until they are connected again. */
  resume(): Promise<void>;
  /** Kills both instances, waits for them, and removes their homes. */
  dispose(): Promise<void>;
}

const xml = (text: string) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");

interface Side {
  name: string;
  home: string;
  deviceId: string;
  apiPort: number;
  listenPort: number;
  folder: string;
  /**
   * Whether this side connects to the other. Only one does: when both dial at once, Syncthing 1.19
   * can hang both Hello exchanges for their 20 s timeout (seen here about one start in three), and
   * "dynamic" with discovery off gives the other side no address to dial, so it only accepts.
   */
  dials: boolean;
}

/**
 * One side's whole configuration. Written in full rather than left to defaults, because a value
 * missing from config.xml is not Syncthing's default but Go's zero: without `maxConflicts` a
 * folder keeps no conflict copy at all and one side's edit is silently lost (seen with 1.19).
 */
function configXml(self: Side, other: Side): string {
  return `<configuration version="36">
    <folder id="${FOLDER_ID}" label="hymns" path="${xml(self.folder)}" type="sendreceive" rescanIntervalS="10" fsWatcherEnabled="true" fsWatcherDelayS="1" ignorePerms="false" autoNormalize="true">
        <filesystemType>basic</filesystemType>
        <device id="${self.deviceId}"></device>
        <device id="${other.deviceId}"></device>
        <minDiskFree unit="%">1</minDiskFree>
        <maxConflicts>10</maxConflicts>
        <markerName>.stfolder</markerName>
        <order>random</order>
    </folder>
    <device id="${self.deviceId}" name="${self.name}" compression="metadata">
        <address>dynamic</address>
    </device>
    <device id="${other.deviceId}" name="${other.name}" compression="metadata">
        <address>${self.dials ? `tcp://127.0.0.1:${other.listenPort}` : "dynamic"}</address>
    </device>
    <gui enabled="true" tls="false">
        <address>127.0.0.1:${self.apiPort}</address>
        <apikey>${API_KEY}</apikey>
    </gui>
    <options>
        <listenAddress>tcp://127.0.0.1:${self.listenPort}</listenAddress>
        <globalAnnounceServer></globalAnnounceServer>
        <globalAnnounceEnabled>false</globalAnnounceEnabled>
        <localAnnounceEnabled>false</localAnnounceEnabled>
        <announceLANAddresses>false</announceLANAddresses>
        <relaysEnabled>false</relaysEnabled>
        <natEnabled>false</natEnabled>
        <stunServer></stunServer>
        <stunKeepaliveStartS>0</stunKeepaliveStartS>
        <startBrowser>false</startBrowser>
        <urAccepted>-1</urAccepted>
        <urSeen>3</urSeen>
        <crashReportingEnabled>false</crashReportingEnabled>
        <autoUpgradeIntervalH>0</autoUpgradeIntervalH>
        <reconnectionIntervalS>1</reconnectionIntervalS>
        <setLowPriority>false</setLowPriority>
        <minHomeDiskFree unit="%">1</minHomeDiskFree>
    </options>
</configuration>
`;
}

/** The environment Syncthing gets: its own home, no upgrades, and nothing of the test's. */
const syncthingEnv = (home: string): NodeJS.ProcessEnv => ({
  PATH: "/usr/bin:/bin",
  HOME: home,
  STNOUPGRADE: "1",
  STNODEFAULTFOLDER: "1",
  STNORESTART: "1",
});

/** Starts a Syncthing for each of `folders` (which must exist), paired, and waits until they are connected. */
export async function startSyncthingPair(folders: [string, string]): Promise<SyncthingPair> {
  if (!existsSync(SYNCTHING_BINARY)) throw new Error(`${SYNCTHING_BINARY} not found: \`scripts/setup.sh test\` installs Debian's syncthing`);
  const root = mkdtempSync(join(tmpdir(), "orvanel-syncthing-"));
  const started: AppProcess[] = [];
  // Each instance runs in a process group of its own, which outlives the test runner unless ended:
  // a runner that exits before the test's own clean-up still ends them and removes their homes.
  const kill = () => {
    for (const instance of started) instance.kill("SIGKILL");
    rmSync(root, { recursive: true, force: true });
  };
  process.once("exit", kill);
  const stop = async () => {
    for (const instance of started) instance.kill("SIGKILL");
    await Promise.all(started.map((instance) => instance.waitForExit(10_000).catch(() => undefined)));
    rmSync(root, { recursive: true, force: true });
    process.off("exit", kill);
  };
  try {
    const sides: Side[] = [];
    for (const [index, folder] of folders.entries()) {
      const name = index === 0 ? "a" : "b";
      const home = join(root, name);
      // Only the keys are wanted from it; the configuration is written in full below.
      execFileSync(SYNCTHING_BINARY, ["generate", `--home=${home}`, "--no-default-folder", "--skip-port-probing"], { env: syncthingEnv(home), stdio: "pipe" });
      const deviceId = execFileSync(SYNCTHING_BINARY, ["serve", `--home=${home}`, "--device-id"], { env: syncthingEnv(home), encoding: "utf8" }).trim();
      sides.push({ name, home, deviceId, apiPort: await freeLoopbackPort(), listenPort: await freeLoopbackPort(), folder, dials: index === 0 });
    }
    const [a, b] = sides as [Side, Side];
    writeFileSync(join(a.home, "config.xml"), configXml(a, b));
    writeFileSync(join(b.home, "config.xml"), configXml(b, a));

    const peers = sides.map((side) => {
      const instance = startProcess(`syncthing ${side.name}`, SYNCTHING_BINARY, ["serve", `--home=${side.home}`, "--no-browser", "--no-restart", "--no-upgrade"], syncthingEnv(side.home));
      started.push(instance);
      return new SyncthingPeer(side.name, side.deviceId, side.home, side.apiPort, instance);
    }) as [SyncthingPeer, SyncthingPeer];
    const [peerA, peerB] = peers;
    const lastSeen = () => `${peerA.describe()}\n${peerB.describe()}`;
    for (const peer of peers) await waitFor(`Syncthing ${peer.name}'s REST API`, () => peer.answering(), { timeoutMs: 30_000, lastSeen });

    const together = async (connected: boolean, what: string) =>
      waitFor(what, async () => ((await peerA.connectedTo(peerB)) === connected && (await peerB.connectedTo(peerA)) === connected ? true : undefined), {
        timeoutMs: 30_000,
        intervalMs: 200,
        lastSeen,
      });
    await together(true, "the two Syncthings to connect");
    return {
      a: peerA,
      b: peerB,
      pause: async () => {
        for (const peer of peers) await peer.rest("POST", "/rest/system/pause");
        await together(false, "the two Syncthings to be apart");
      },
      resume: async () => {
        for (const peer of peers) await peer.rest("POST", "/rest/system/resume");
        await together(true, "the two Syncthings to connect again");
      },
      dispose: stop,
    };
  } catch (error) {
    await stop();
    throw error;
  }
}
