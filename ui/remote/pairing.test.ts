import { describe, expect, it } from "vitest";
import { reconnectDelay } from "./link";
import { readServerMessage } from "./messages";
import { pageOf, pairingCode, readPairAnswer, secretFromHash } from "./pairing";

describe("the pair page's rules", () => {
  it.each([
    ["#0123456789abcdef0123456789ABCDEF", "0123456789abcdef0123456789abcdef"],
    ["", null],
    ["#", null],
    ["#0123456789abcdef0123456789abcde", null],
    ["#0123456789abcdef0123456789abcdefg", null],
    ["#secret=0123456789abcdef0123456789abcdef", null],
  ])("reads the secret of %j as %j", (hash, secret) => {
    expect(secretFromHash(hash)).toBe(secret);
  });

  it.each([
    ["048213", "048213"],
    [" 048 213 ", "048213"],
    ["48213", null],
    ["0482134", null],
    ["04821a", null],
  ])("takes %j as the code %j", (text, code) => {
    expect(pairingCode(text)).toBe(code);
  });

  it.each([
    [200, { state: "paired", role: "palco" }, { kind: "paired", role: "palco" }],
    [200, { state: "paired", role: "comando" }, { kind: "paired", role: "comando" }],
    [200, { state: "paired", role: "transmissao" }, { kind: "paired", role: "transmissao" }],
    [200, { state: "paired", role: "toString" }, { kind: "failed" }],
    [200, { state: "paired", role: "admin" }, { kind: "failed" }],
    [202, { state: "waiting", check: "4821", claim: "ab" }, { kind: "waiting", check: "4821", claim: "ab" }],
    [202, { state: "waiting" }, { kind: "still-waiting" }],
    [403, { state: "refused", reason: "wrong" }, { kind: "wrong" }],
    [403, null, { kind: "failed" }],
    [429, { state: "refused", reason: "too-many" }, { kind: "too-many" }],
    [410, { state: "ended" }, { kind: "ended" }],
    [413, {}, { kind: "failed" }],
    [500, "oops", { kind: "failed" }],
  ])("reads %i %j as %j", (status, body, answer) => {
    expect(readPairAnswer(status, body)).toEqual(answer);
  });

  it("sends each kind of device to its own page", () => {
    expect([pageOf("comando"), pageOf("palco"), pageOf("transmissao")]).toEqual(["/remote", "/stage", "/stream"]);
  });
});

describe("the phone's link", () => {
  it("waits longer after each failure, up to 8 s", () => {
    expect([0, 1, 2, 3, 4, 5, 10].map(reconnectDelay)).toEqual([500, 1000, 2000, 4000, 8000, 8000, 8000]);
  });

  it.each([
    ['{"type":"hello","role":"palco","name":"Tablet"}', { type: "hello", role: "palco", name: "Tablet" }],
    ['{"type":"hello","role":"root","name":"x"}', null],
    ['{"type":"hello","role":"transmissao","name":"Fonte de navegador"}', { type: "hello", role: "transmissao", name: "Fonte de navegador" }],
    [
      '{"type":"look","place":"top","band":45,"backdrop":true,"mark":false}',
      { type: "look", look: { place: "top", band: 45, backdrop: true, mark: false } },
    ],
    ['{"type":"look","place":"left","band":45,"backdrop":true,"mark":false}', null],
    ['{"type":"look","place":"foot","band":"45","backdrop":true,"mark":false}', null],
    ['{"type":"look","place":"foot","band":45,"backdrop":true}', null],
    [
      '{"type":"state","live":{"number":"1","title":"A","label":"Verso 1","lines":["x"],"black":false,"next":null,"fit":{"lines":["x","yy"],"rows":2}},"order":[]}',
      { type: "state", live: { number: "1", title: "A", label: "Verso 1", lines: ["x"], black: false, next: null, fit: { lines: ["x", "yy"], rows: 2 } }, order: [] },
    ],
    // A fit the page cannot use is none: the slide is fitted by itself.
    [
      '{"type":"state","live":{"number":"1","title":"A","label":"Verso 1","lines":["x"],"black":false,"next":null,"fit":{"lines":["x"],"rows":0}},"order":[]}',
      { type: "state", live: { number: "1", title: "A", label: "Verso 1", lines: ["x"], black: false, next: null }, order: [] },
    ],
    [
      '{"type":"state","live":{"number":"","title":"João 3","label":"16","lines":["Porque Deus amou o mundo"],"black":false,"next":null,"reference":"João 3:16"},"order":[]}',
      { type: "state", live: { number: "", title: "João 3", label: "16", lines: ["Porque Deus amou o mundo"], black: false, next: null, reference: "João 3:16" }, order: [] },
    ],
    ['{"type":"state","live":null,"order":[{"id":1,"number":"1","title":"A"},{"id":"2"}]}', { type: "state", live: null, order: [{ id: 1, number: "1", title: "A" }] }],
    [
      '{"type":"state","live":{"number":"S12","title":"<b>A</b>","label":"Coro","lines":["x"],"black":true,"next":null},"order":[]}',
      { type: "state", live: { number: "S12", title: "<b>A</b>", label: "Coro", lines: ["x"], black: true, next: null }, order: [] },
    ],
    ['{"type":"state","live":{"number":"1","title":"A","label":"Coro","lines":[1],"black":true},"order":[]}', null],
    ['{"type":"refused","reason":"watch-only"}', { type: "refused", reason: "watch-only" }],
    ['{"type":"refused","reason":"no-hymn","code":"999"}', { type: "refused", reason: "no-hymn", code: "999" }],
    ['{"type":"refused","reason":"busy"}', null],
    ['{"type":"beat"}', { type: "beat" }],
    ['{"type":"time","now":1}', null],
    ["not json", null],
  ])("reads %s", (text, message) => {
    expect(readServerMessage(text)).toEqual(message);
  });
});
