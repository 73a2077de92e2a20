/**
 * Waiting on a condition: every wait in the window tests polls something observable until a
 * deadline, and on timeout says what it waited for and what it saw instead. None sleeps.
 */

export interface WaitOptions {
  timeoutMs?: number;
  intervalMs?: number;
  /** Describes what was last seen, for the timeout message. */
  lastSeen?: () => string | Promise<string>;
}

/**
 * Polls `probe` until it returns something other than `undefined`, and returns that. Throws when
 * `timeoutMs` has passed, saying what was awaited; a probe may also throw to give up at once.
 */
export async function waitFor<T>(
  what: string,
  probe: () => T | undefined | Promise<T | undefined>,
  { timeoutMs = 30_000, intervalMs = 100, lastSeen }: WaitOptions = {},
): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe();
    if (value !== undefined) return value;
    if (Date.now() >= deadline) {
      const seen = lastSeen ? `; last seen: ${await lastSeen()}` : "";
      throw new Error(`timed out after ${timeoutMs / 1000} s waiting for ${what}${seen}`);
    }
    await new Promise((resolve) => setTimeout(resolve, intervalMs));
  }
}
