// What the page, its build and its tests agree on about the parts loaded on demand (ui/parts.ts):
// the performance marks a profile of the window reads (when each part's module came, and when its
// code first ran), and the name under which a part's built script gives its code.

/** The mark of a part's module having come (fetched and compiled; nothing of it run). */
export const cameMark = (name: string) => `orvanel:part-came:${name}`;

/** The mark each part's module makes as its code first runs. */
export const ranMark = (name: string) => `orvanel:part-ran:${name}`;

/**
 * The one name a part's built script exports (tools/vite/deferred-parts.ts): a function that runs
 * the part's code the first time it is called, and returns the part's module.
 */
export const RUN_PART = "runPart";
