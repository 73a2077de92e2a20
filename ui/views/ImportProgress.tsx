import { useEffect, useState } from "preact/hooks";
import type { ImportJob, ImportProgress as Progress } from "./importer";

/**
 * The import under way, in "Meus hinos": how many of the files are done, a bar, and "Cancelar".
 * It follows the job itself, redrawn at most once a frame, so that a save does not redraw the
 * window around it.
 */
export function ImportProgress({ job }: { job: ImportJob }) {
  const [progress, setProgress] = useState<Progress>(job.progress);
  const [cancelling, setCancelling] = useState(false);
  useEffect(() => {
    let frame = 0;
    const stop = job.onProgress(() => {
      frame ||= requestAnimationFrame(() => {
        frame = 0;
        setProgress(job.progress());
      });
    });
    return () => {
      stop();
      cancelAnimationFrame(frame);
    };
  }, [job]);
  const { settled, files, imported } = progress;
  return (
    <div class="import-summary import-progress" role="group" aria-label="Importação">
      <div class="import-summary-head">
        <b>{cancelling ? "A cancelar…" : "A importar…"}</b>
        <span>
          {settled} de {files} {files === 1 ? "ficheiro" : "ficheiros"}
        </span>
      </div>
      <progress max={Math.max(1, files)} value={settled} aria-label="Ficheiros importados" />
      <div class="import-progress-foot">
        <small>{imported === 1 ? "1 hino importado" : `${imported} hinos importados`}</small>
        <button
          type="button"
          disabled={cancelling}
          onClick={() => {
            setCancelling(true);
            job.cancel();
          }}
        >
          Cancelar
        </button>
      </div>
    </div>
  );
}
