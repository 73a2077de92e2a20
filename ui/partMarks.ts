// The performance marks of the parts loaded on demand (ui/parts.ts), which a profile of the window
// reads: when each part's module came, and when its code first ran.

/** The mark of a part's module having come (fetched and compiled; nothing of it run). */
export const cameMark = (name: string) => `orvanel:part-came:${name}`;

/** The mark each part's module makes as its code first runs. */
export const ranMark = (name: string) => `orvanel:part-ran:${name}`;
