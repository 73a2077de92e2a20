// What the Bible section says, in Portuguese: why a file was not imported, why an installed Bible
// cannot be read, and how to get a Bible at all.
import type { BibleImportOutcome, BibleUnreadable } from "../../host/bibles";

/** Why a file was not imported, as the summary says it after its name. */
export const IMPORT_PROBLEM_TEXT: Readonly<Record<Exclude<BibleImportOutcome["problem"], "" | "conflict">, string>> = {
  "not-a-bible": "não é uma Bíblia",
  "malformed-xml": "XML malformado",
  "no-verses": "nenhum versículo",
  "too-large": "maior do que 64 MiB",
  "disk-full": "o disco está cheio",
  unreadable: "não foi possível ler o ficheiro",
  io: "não foi possível escrever na pasta de dados",
  cancelled: "importação cancelada",
};

/** Why a file of the Bibles' folder cannot be read; it is left as it is. */
export const UNREADABLE_TEXT: Readonly<Record<BibleUnreadable["problem"], string>> = {
  unreadable: "não pode ser lido",
  "not-a-bible-database": "não é uma Bíblia importada pelo Orvanel",
  "newer-version": "foi importado por uma versão mais recente do Orvanel",
  damaged: "está danificado",
};

/** "1 importada", "2 importadas, 1 recusada". */
export function importCount(imported: number, refused: number): string {
  const parts: string[] = [];
  if (imported > 0 || refused === 0) parts.push(`${imported} ${imported === 1 ? "importada" : "importadas"}`);
  if (refused > 0) parts.push(`${refused} ${refused === 1 ? "recusada" : "recusadas"}`);
  return parts.join(", ");
}
