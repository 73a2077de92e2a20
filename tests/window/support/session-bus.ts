/** A private D-Bus session bus for one test, on which a second launch finds the first. */
import { type AppProcess, startProcess } from "./processes";
import { waitFor } from "./wait";

export async function startSessionBus(env: NodeJS.ProcessEnv): Promise<{ process: AppProcess; address: string }> {
  const bus = startProcess("dbus-daemon", "dbus-daemon", ["--session", "--print-address=1", "--nofork"], env);
  try {
    const address = await waitFor("dbus-daemon to print its address", () => {
      if (!bus.running) throw new Error(`the session bus failed to start: ${bus.describe()}`);
      const lines = bus.stdout.split("\n");
      return lines.length > 1 && lines[0] ? lines[0] : undefined;
    }, { timeoutMs: 15_000, intervalMs: 20 });
    return { process: bus, address };
  } catch (error) {
    bus.kill();
    throw error;
  }
}
