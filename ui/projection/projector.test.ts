import { describe, expect, it } from "vitest";
import type { Monitor } from "../host/bridge";
import { chooseProjector, monitorLabel } from "./projector";

function monitor(name: string, width: number, height: number, window = false): Monitor {
  return { name, x: 0, y: 0, width, height, scale: 1, primary: window, window };
}

const LAPTOP = monitor("eDP-1", 1440, 900, true);
const PROJECTOR = monitor("DUMMY1", 1920, 1080);
const SMALL = monitor("VGA", 1024, 768);
const TWIN = monitor("TWIN", 1920, 1080);

describe("chooseProjector", () => {
  it.each<[string, Monitor[], string | null, string | undefined]>([
    ["one monitor: none, the single-window presentation", [LAPTOP], null, undefined],
    ["no monitors at all: none", [], null, undefined],
    ["Automático: the other monitor", [LAPTOP, PROJECTOR], null, "DUMMY1"],
    ["Automático: the largest of the others, wherever it is listed", [SMALL, LAPTOP, PROJECTOR], null, "DUMMY1"],
    ["Automático never picks the main window's own monitor, even when it is the largest", [monitor("BIG", 3840, 2160, true), SMALL], null, "VGA"],
    ["Automático between equals: the first listed", [LAPTOP, PROJECTOR, TWIN], null, "DUMMY1"],
    ["a stored monitor wins over a larger one", [LAPTOP, PROJECTOR, SMALL], "VGA", "VGA"],
    ["a stored monitor that is absent falls back to Automático", [LAPTOP, PROJECTOR, SMALL], "HDMI-2", "DUMMY1"],
    ["a stored monitor the main window is on is no projector, however many others there are", [LAPTOP, PROJECTOR], "eDP-1", undefined],
    ["a stored monitor alone with the main window's: none", [LAPTOP], "eDP-1", undefined],
    ["names are matched exactly", [LAPTOP, PROJECTOR, SMALL], "vga", "DUMMY1"],
  ])("%s", (_name, monitors, stored, expected) => {
    expect(chooseProjector(monitors, stored)?.name).toBe(expected);
  });
});

it("names a monitor by its name and size", () => {
  expect(monitorLabel(PROJECTOR)).toBe("DUMMY1 (1920 × 1080)");
});
