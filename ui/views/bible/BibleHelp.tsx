/**
 * What the section says while no Bible is installed: the program brings none, the church imports
 * the one it reads, and where a public-domain Almeida is to be had (README's "Using it" says the same).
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
        O eBible.org publica Bíblias de domínio público em USFX: em ebible.org/find, escolha Português, abra a Bíblia (uma João Ferreira de
        Almeida de domínio público, por exemplo), descarregue o «usfx.zip» e importe o ficheiro .xml que ele contém.
      </p>
      {onImport && (
        <button type="button" class="present" onClick={onImport}>
          Importar Bíblia…
        </button>
      )}
    </div>
  );
}
