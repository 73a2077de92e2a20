// For tests: how much work a piece of code does, counted rather than timed. While `measureWork`
// runs its function, the built-in methods that scan or copy strings and arrays, the regular
// expressions, and the lookups of maps and sets count their calls and the characters or elements
// they are handed. A reader that rescans what it has read, matches a pattern over a growing text
// or looks a value up in a growing array does four times the work on twice the input, however
// fast the machine is.

export interface Work {
  /** Calls of the counted methods. */
  readonly calls: number;
  /** Characters and elements those calls were handed (a whole string for a scan, a slice's length for a copy). */
  readonly units: number;
  /** The units by method ("String indexOf"), to say where a square comes from. */
  readonly byMethod: Readonly<Record<string, number>>;
}

type Method = (this: unknown, ...args: unknown[]) => unknown;

// Methods that look at a whole string (or what they return) whatever they find.
const STRING_WHOLE = [
  "trim",
  "trimStart",
  "trimEnd",
  "split",
  "replace",
  "replaceAll",
  "toLowerCase",
  "toUpperCase",
  "normalize",
  "match",
  "matchAll",
  "search",
  "padStart",
  "padEnd",
  "repeat",
  "localeCompare",
] as const;
const STRING_COPIES = ["slice", "substring", "substr", "concat"] as const;
const STRING_STEPS = ["charAt", "charCodeAt", "codePointAt", "at", "startsWith", "endsWith"] as const;
const ARRAY_SCANS = [
  "includes",
  "indexOf",
  "lastIndexOf",
  "find",
  "findIndex",
  "findLast",
  "some",
  "every",
  "filter",
  "map",
  "flatMap",
  "forEach",
  "reduce",
  "join",
  "slice",
  "concat",
  "splice",
  "sort",
  "reverse",
  "fill",
  "flat",
] as const;
const REGEXP_WHOLE = [Symbol.replace, Symbol.split, Symbol.match, Symbol.matchAll, Symbol.search] as const;
const LOOKUPS: readonly [object, readonly string[]][] = [
  [Map.prototype, ["get", "set", "has", "delete"]],
  [Set.prototype, ["add", "has", "delete"]],
];

/** Runs `run` with the counters on; what it returned, and the work it took. */
export function measureWork<T>(run: () => T): { result: T; work: Work } {
  let calls = 0;
  let units = 0;
  const byMethod: Record<string, number> = {};
  const restore: (() => void)[] = [];
  // Counting is itself done with these methods: only the measured code's calls count.
  let inside = false;
  const wrap = (owner: object, key: string | symbol, cost: (self: unknown, args: unknown[], result: unknown) => number) => {
    const original = (owner as Record<string | symbol, Method>)[key];
    if (typeof original !== "function") return;
    const label = `${owner.constructor.name} ${String(key)}`;
    const counted: Method = function (this: unknown, ...args: unknown[]) {
      if (inside) return original.apply(this, args);
      // A pattern's search starts at its lastIndex, which the run moves: it is read first.
      inside = true;
      const from = this instanceof RegExp && (this.global || this.sticky) ? this.lastIndex : 0;
      inside = false;
      const result = original.apply(this, args);
      inside = true;
      try {
        calls++;
        const spent = Math.max(0, cost(this, args, result) - from);
        units += spent;
        byMethod[label] = (byMethod[label] ?? 0) + spent + 1;
      } finally {
        inside = false;
      }
      return result;
    };
    Object.defineProperty(owner, key, { value: counted, configurable: true, writable: true });
    restore.push(() => Object.defineProperty(owner, key, { value: original, configurable: true, writable: true }));
  };
  const inputOf = (args: unknown[]) => (typeof args[0] === "string" ? args[0] : String(args[0]));
  const lengthOf = (value: unknown) => (typeof value === "string" || Array.isArray(value) ? value.length : 0);

  for (const key of STRING_WHOLE) wrap(String.prototype, key, (self) => String(self).length);
  for (const key of STRING_COPIES) wrap(String.prototype, key, (_self, _args, result) => lengthOf(result));
  for (const key of STRING_STEPS) wrap(String.prototype, key, () => 0);
  // A search looks from where it starts up to the end of what it finds, or to the end.
  const searched = (self: unknown, args: unknown[]) => {
    const text = String(self);
    const needle = String(args[0]);
    const from = Math.min(Math.max(0, Number(args[1] ?? 0) || 0), text.length);
    const at = text.indexOf(needle, from);
    return (at < 0 ? text.length : at + needle.length) - from;
  };
  wrap(String.prototype, "indexOf", searched);
  wrap(String.prototype, "includes", searched);
  wrap(String.prototype, "lastIndexOf", (self, args, result) => String(self).length - Math.max(0, Number(result)));
  for (const key of ARRAY_SCANS) wrap(Array.prototype, key, (self) => lengthOf(self));
  for (const key of REGEXP_WHOLE) wrap(RegExp.prototype, key, (_self, args) => inputOf(args).length);
  // A pattern run once looks up to the end of its match (the meter's `from` takes off where a
  // global or sticky one started), or to the end of the text.
  // A sticky one that fails has tried one place (a split's own sticky runs, place after place).
  const matched = (self: unknown, args: unknown[], found: RegExpExecArray | null) => {
    const input = inputOf(args);
    if (found !== null) return found.index + found[0].length;
    return self instanceof RegExp && self.sticky ? Math.min(self.lastIndex, input.length) + 1 : input.length;
  };
  wrap(RegExp.prototype, "exec", (self, args, result) => matched(self, args, result as RegExpExecArray | null));
  wrap(RegExp.prototype, "test", (self, args, result) => {
    const input = inputOf(args);
    if (!(self instanceof RegExp)) return input.length;
    if (self.global || self.sticky) return result === true ? self.lastIndex : matched(self, args, null);
    return result === true ? matched(self, args, new RegExp(self.source, self.flags).exec(input)) : input.length;
  });
  for (const [owner, keys] of LOOKUPS) for (const key of keys) wrap(owner, key, () => 1);
  try {
    const result = run();
    return { result, work: { calls, units, byMethod } };
  } finally {
    for (const undo of restore.reverse()) undo();
  }
}

/**
 * How the work grows from an input of size n to one of 2n: about 2 for work in proportion to the
 * input, about 4 for work in proportion to its square. The larger of the two counts' ratios.
 */
export function growth(atN: Work, at2N: Work): number {
  return Math.max(at2N.calls / Math.max(1, atN.calls), at2N.units / Math.max(1, atN.units));
}

/** The methods whose work grew the most from n to 2n, for a failing test's message. */
export function fastestGrowing(atN: Work, at2N: Work): string {
  return Object.entries(at2N.byMethod)
    .map(([method, units]) => [method, units / Math.max(1, atN.byMethod[method] ?? 0), units] as const)
    .sort((a, b) => b[2] - a[2])
    .slice(0, 4)
    .map(([method, ratio, units]) => `${method} ${ratio.toFixed(1)}x (${units})`)
    .join(", ");
}
