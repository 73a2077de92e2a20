/**
 * The parts of the document that the library's first frame has no use for, each a script of its
 * own beside the start's (tools/vite/lazy-chunks.json names them for the build and the host).
 *
 * Once the window is idle after its first frame, each part is fetched and compiled with
 * `import()`, which runs none of its code: the build writes each part's script as its imports and
 * one function holding the rest (tools/vite/deferred-parts.ts), which runs the first time something
 * is read from the part's module, synchronously. So the first use of
 * a part (a press on "Definições", "Novo hino", "Projectar") runs its code in the task of that
 * press, and the frame after it shows the part whole. Something that needs a part before it has
 * come asks for it at once and waits for it: the window stays as it was until then, never blank.
 */
import { cameMark, RUN_PART } from "./partMarks";

/** A part loaded on demand. */
export interface Part<T> {
  readonly name: string;
  /** The part's module once it has come (reading from it runs its code the first time), else undefined. */
  readonly module: T | undefined;
  /** Asks for the part if it has not come, and resolves with its module. */
  load(): Promise<T>;
}

function part<T>(name: string, fetch: () => Promise<T>): Part<T> {
  let module: T | undefined;
  let coming: Promise<T> | undefined;
  return {
    name,
    get module() {
      return module;
    },
    load() {
      coming ??= fetch().then(
        (came) => {
          const deferred = deferredModule(came);
          module = deferred;
          performance.mark(cameMark(name));
          return deferred;
        },
        (error: unknown) => {
          // Served from memory, a part fails only with the page itself; the next use asks again.
          coming = undefined;
          throw error;
        },
      );
      return coming;
    },
  };
}

/**
 * The module of a part's script as it came. In the build the script has run nothing yet, and its
 * code runs the first time anything is read from the module this returns; elsewhere (the dev
 * server, a unit test) the script is the module itself. "then" runs nothing: a promise resolved
 * with the module asks for it.
 */
function deferredModule<T>(came: T): T {
  const run = (came as Record<string, unknown>)[RUN_PART];
  if (typeof run !== "function") return came;
  return new Proxy({} as T & object, { get: (_target, key): unknown => (key === "then" ? undefined : Reflect.get((run as () => object)(), key)) });
}

// Each specifier is written out whole, so that the build makes each part's script of its own.
export const editorPart = part("editor", () => import("./views/HymnEditor"));
export const settingsPart = part("settings", () => import("./views/SettingsPage"));
export const presentPart = part("present", () => import("./projection/presenting"));
export const sectionsPart = part("sections", () => import("./views/sectionViews"));
export const biblePart = part("bible", () => import("./views/bible"));

/** Every part the window prepares once it is idle, the likelier to be used first first. */
const PARTS: readonly Part<unknown>[] = [presentPart, sectionsPart, settingsPart, editorPart, biblePart];

/**
 * Runs `then` with the part's module: in this task when it has come, else once it has. A part
 * that fails to come leaves the window as it was.
 */
export function withPart<T>(part: Part<T>, then: (module: T) => void): void {
  const { module } = part;
  if (module !== undefined) {
    then(module);
    return;
  }
  part.load().then(then, () => undefined);
}

/** How long after the first frame the window counts as idle, where the engine cannot say. */
const IDLE_AFTER_MS = 300;

/**
 * Fetches every part, one a task, once the window is idle after its first frame: after the
 * frames that fill the list and take in the own hymns, so that none of them waits on a part.
 */
export function prepareParts(): void {
  const next = (index: number) => {
    const part = PARTS[index];
    if (!part) return;
    void part.load().then(
      () => idle(() => next(index + 1)),
      () => idle(() => next(index + 1)),
    );
  };
  setTimeout(() => idle(() => next(0)), IDLE_AFTER_MS);
}

function idle(run: () => void): void {
  if (typeof requestIdleCallback === "function") requestIdleCallback(run, { timeout: 1000 });
  else setTimeout(run, 0);
}
