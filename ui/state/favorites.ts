// The favourites list: hymn ids in the order they were marked. Its elements come from the store
// unchecked, so every reader compares them by numeric equality: an element that is not a number
// (a string "1", null, an object) names no hymn, yet it counts and it stays through toggles.

/** The favourites as held in memory and stored: an array whose elements are not checked. */
export type Favorites = readonly unknown[];

/**
 * The favourites list from the value read under "favorites". A value that is valid JSON but not
 * an array (null, a number, a string, an object) gives the empty list, not the default [1,4]:
 * the application never writes such a value, so it does not come from a first run, and marking
 * hymns 1 and 4 for someone whose list was lost would invent favourites they never chose. The
 * empty list is also what the history loader makes of a value that is not an array, it is
 * written back as "[]" after the first render, and every use of the list (membership, toggle,
 * count) then works without a special case.
 */
export function favoritesFromStored(value: unknown): Favorites {
  return Array.isArray(value) ? value : [];
}

/** Whether `id` is in the favourites (by numeric equality). */
export function isFavorite(favorites: Favorites, id: number): boolean {
  return favorites.some((element) => typeof element === "number" && element === id);
}

/**
 * The favourites after one press of the favourite button for `id`: every occurrence removed when
 * the id is there (a list may hold it twice), else the id appended. Other elements keep their order.
 */
export function toggleFavorite(favorites: Favorites, id: number): unknown[] {
  return isFavorite(favorites, id)
    ? favorites.filter((element) => !(typeof element === "number" && element === id))
    : [...favorites, id];
}

/** The count the sidebar shows: every element, repeated ids and ids that name no hymn included. */
export function favoriteCount(favorites: Favorites): number {
  return favorites.length;
}
