import { describe, expect, it } from "vitest";
import { printable } from "./printable";

describe("printable", () => {
  it.each<[string, string]>([
    ["Castelo forte\tà tua mão", "Castelo forte\tà tua mão"],
    ["\u001b]0;título\u0007", "\\u001b]0;título\\u0007"],
    ["\u001b[2J\u009b31m", "\\u001b[2J\\u009b31m"],
    ["a\u202eb\u2066c", "a\\u202eb\\u2066c"],
    ["linha\nlinha\r", "linha\\u000alinha\\u000d"],
    ["C:\\u001b is text", "C:\\\\u001b is text"],
    ["C:\\nada", "C:\\nada"],
  ])("%j", (text, shown) => {
    expect(printable(text)).toBe(shown);
  });
});
