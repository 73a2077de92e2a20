import { describe, expect, it } from "vitest";
import { QUIET_ZONE, qrPicture } from "./qr";

/** The modules of a picture as a grid of booleans, read back from its path. */
function modules(picture: { size: number; path: string }): boolean[][] {
  const grid = Array.from({ length: picture.size }, () => Array<boolean>(picture.size).fill(false));
  for (const [, x, y] of picture.path.matchAll(/M(\d+) (\d+)h1v1h-1z/g)) grid[Number(y)]![Number(x)] = true;
  return grid;
}

describe("the pairing QR code", () => {
  const picture = qrPicture("http://192.168.1.20:8741/pair#0123456789abcdef0123456789abcdef");
  const grid = modules(picture);

  it("keeps a quiet zone of four white modules on every side", () => {
    const edge = (i: number) => i < QUIET_ZONE || i >= picture.size - QUIET_ZONE;
    const darkInZone = grid.some((row, y) => row.some((dark, x) => dark && (edge(x) || edge(y))));
    expect(darkInZone).toBe(false);
  });

  it("draws the three finder patterns at the corners inside it", () => {
    const inner = picture.size - 2 * QUIET_ZONE;
    // A finder's outer ring is 7 dark modules across.
    for (const [x, y] of [[0, 0], [inner - 7, 0], [0, inner - 7]] as const) {
      const row = grid[QUIET_ZONE + y]!.slice(QUIET_ZONE + x, QUIET_ZONE + x + 7);
      expect(row.every(Boolean)).toBe(true);
    }
    // Every path command is one module: nothing but unit squares.
    expect(picture.path.replace(/M\d+ \d+h1v1h-1z/g, "")).toBe("");
  });
});
