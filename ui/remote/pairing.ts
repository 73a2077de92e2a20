// The pair page's rules without the DOM: the secret the QR's link carries in its fragment, and
// what each answer of the laptop means for the phone.
import { LIMITS } from "../../build/protocol/messages";
import type { RemoteRole } from "./messages";

/** The one-use secret of a QR's link (`#` and 32 hex digits), or null when the page was opened without one. */
export function secretFromHash(hash: string): string | null {
  const match = new RegExp(`^#([0-9a-fA-F]{${LIMITS.pairingSecretDigits}})$`).exec(hash);
  return match ? match[1]!.toLowerCase() : null;
}

/** Whether `text` is a pairing code as the laptop shows it: six digits (spaces typed between them are dropped). */
export function pairingCode(text: string): string | null {
  const digits = text.replace(/\s+/g, "");
  return new RegExp(`^\\d{${LIMITS.pairingCodeDigits}}$`).test(digits) ? digits : null;
}

/** What an answer to `POST /pair` or `POST /pair/wait` means. */
export type PairAnswer =
  | { readonly kind: "paired"; readonly role: RemoteRole }
  /** A Comando phone waits for the operator to accept it, showing `check`. */
  | { readonly kind: "waiting"; readonly check: string; readonly claim: string }
  /** The long poll ran out with the operator yet to accept: ask again. */
  | { readonly kind: "still-waiting" }
  | { readonly kind: "wrong" }
  /** This device made too many wrong tries: the laptop refuses it until a new pairing. */
  | { readonly kind: "too-many" }
  | { readonly kind: "ended" }
  | { readonly kind: "failed" };

/** Reads the laptop's answer from its status and JSON body. */
export function readPairAnswer(status: number, body: unknown): PairAnswer {
  const b = (typeof body === "object" && body !== null ? body : {}) as Record<string, unknown>;
  if (status === 200 && b.state === "paired" && isRole(b.role)) return { kind: "paired", role: b.role };
  if (status === 202 && b.state === "waiting") {
    if (typeof b.check === "string" && typeof b.claim === "string") return { kind: "waiting", check: b.check, claim: b.claim };
    return { kind: "still-waiting" };
  }
  if (status === 403 && b.state === "refused") return { kind: "wrong" };
  if (status === 429 && b.state === "refused") return { kind: "too-many" };
  if (status === 410) return { kind: "ended" };
  return { kind: "failed" };
}

const PAGES: Readonly<Record<RemoteRole, string>> = { comando: "/remote", palco: "/stage", transmissao: "/stream" };
const isRole = (value: unknown): value is RemoteRole => typeof value === "string" && Object.hasOwn(PAGES, value);

/** The page a paired device goes to. */
export function pageOf(role: RemoteRole): string {
  return PAGES[role];
}

/** What the pair page says for an answer that ends the attempt. */
export const PAIR_ERRORS = {
  wrong: "Código errado. Confira os seis algarismos no portátil e tente de novo.",
  "too-many": "Demasiados códigos errados deste dispositivo. No portátil, carregue em «Adicionar dispositivo» outra vez para um código novo.",
  ended: "Este emparelhamento já terminou ou já foi usado. No portátil, na linha «Comando remoto» das Definições, carregue em «Adicionar dispositivo» outra vez.",
  failed: "O portátil não aceitou o pedido. Tente de novo.",
  offline: "Sem ligação ao portátil. Confirme que o telemóvel está na mesma rede Wi-Fi e não nos dados móveis.",
  code: "O código tem seis algarismos.",
} as const;
