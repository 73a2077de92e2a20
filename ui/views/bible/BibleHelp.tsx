/**
 * What the section says while no Bible is installed: the program brings none, the church imports
 * the one it reads, and where an Almeida is to be had as USFX (README's "Using it" says the same).
 */
export function BibleHelp({ onImport }: { onImport?: (() => void) | undefined }) {
  return (
    <div class="bible-help">
      <h2>Ainda não há nenhuma Bíblia</h2>
      <p>
        O Orvanel não traz o texto da Bíblia: importe o ficheiro da Bíblia que a igreja lê. São lidos os formatos OSIS, Zefania, USFX e
        OpenSong (ficheiros XML), de até 64 MiB.
      </p>
      <p>
        O eBible.org publica Bíblias em USFX: em ebible.org/find, escolha Português e abra a Bíblia (a Bíblia Livre, revisão da Almeida de
        1819, ou a Bíblia Portuguesa Mundial, de domínio público), descarregue o «usfx.zip» e importe o ficheiro .xml que ele contém.
      </p>
      {onImport && (
        <button type="button" class="present" onClick={onImport}>
          Importar Bíblia…
        </button>
      )}
    </div>
  );
}
