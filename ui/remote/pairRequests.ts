// What the pair page sends the laptop, and the secret it takes from the link: shared by the pair
// page a person fills in and the stream's pairing, which no one can tap.
import { readPairAnswer, secretFromHash, type PairAnswer } from "./pairing";

/** Posts `body` to `path` as the laptop expects it; a network failure is an answer too. */
export async function post(path: string, body: unknown): Promise<PairAnswer | "offline"> {
  try {
    const response = await fetch(path, {
      method: "POST",
      headers: { "content-type": "application/json" },
      body: JSON.stringify(body),
      credentials: "same-origin",
    });
    const json: unknown = await response.json().catch(() => null);
    return readPairAnswer(response.status, json);
  } catch {
    return "offline";
  }
}

/** The link's one-use secret, read once and gone from the address bar (and its history) at once. */
export function takeLinkSecret(): string | null {
  const found = secretFromHash(location.hash);
  if (location.hash) history.replaceState(null, "", location.pathname + location.search);
  return found;
}
