import { useEffect, useRef, useState } from "preact/hooks";
import { USAGE_NOTICE, exportUsage, usageReport, type UsageExport, type UsagePeriod, type UsageReport as Report } from "../host/bridge";

/** A day as the host and the date field write it. */
const DAY = /^\d{4}-\d{2}-\d{2}$/;

/** What an export came to, in the words of the row; "" when the user cancelled. */
export function exportOutcome(outcome: UsageExport): string {
  if (outcome.saved) return `Relatório exportado para ${outcome.place} (${outcome.hymns} ${outcome.hymns === 1 ? "hino" : "hinos"}).`;
  if (USAGE_NOTICE[outcome.problem] !== "") return USAGE_NOTICE[outcome.problem];
  return outcome.place === "" ? "" : `Não foi possível escrever ${outcome.place}.`;
}

/**
 * The hymns used in a period, from the host's log: at first the host's default period (the six
 * months up to its today), then the days the user chooses; and "Exportar CSV…", which writes the
 * same report where the user says. The table is the host's report as it came, in its order.
 */
export function UsageReport() {
  const [report, setReport] = useState<Report | null | undefined>(undefined);
  const [typed, setTyped] = useState<UsagePeriod>({ from: "", to: "" });
  const [error, setError] = useState("");
  const [outcome, setOutcome] = useState("");
  // Only the answer to the last question is shown: periods chosen quickly may be answered out of turn.
  const askedRef = useRef(0);

  const load = (period?: UsagePeriod) => {
    const question = ++askedRef.current;
    usageReport(period).then(
      (got) => {
        if (question !== askedRef.current) return;
        setReport(got);
        setError("");
        if (got) setTyped({ from: got.from, to: got.to });
      },
      () => {
        if (question === askedRef.current) setError("Não foi possível ler o relatório.");
      },
    );
  };
  useEffect(() => load(), []);

  // No host: no log and nothing to report.
  if (report === null) return null;

  const choose = (change: Partial<UsagePeriod>) => {
    const next = { ...typed, ...change };
    setTyped(next);
    setOutcome("");
    if (!DAY.test(next.from) || !DAY.test(next.to)) return;
    if (next.from > next.to) {
      setError("O período começa depois de acabar: escolha outra data.");
      return;
    }
    load(next);
  };
  const shown = report && report.from === typed.from && report.to === typed.to ? report : undefined;
  const exportReport = () => {
    if (!shown) return;
    setOutcome("");
    exportUsage({ from: shown.from, to: shown.to }).then(
      (done) => setOutcome(exportOutcome(done)),
      () => setOutcome("Não foi possível exportar o relatório."),
    );
  };
  const problem = report ? USAGE_NOTICE[report.problem] : "";
  const uses = shown ? shown.rows.reduce((sum, row) => sum + row.days, 0) : 0;

  return (
    <div class="usage-report">
      <div class="usage-period">
        <label>
          <span>De</span>
          <input type="date" aria-label="Primeiro dia do período" placeholder="AAAA-MM-DD" value={typed.from} max={typed.to || undefined} onChange={(event) => choose({ from: event.currentTarget.value })} />
        </label>
        <label>
          <span>Até</span>
          <input type="date" aria-label="Último dia do período" placeholder="AAAA-MM-DD" value={typed.to} min={typed.from || undefined} onChange={(event) => choose({ to: event.currentTarget.value })} />
        </label>
        <button type="button" class="usage-export" disabled={!shown} onClick={exportReport}>
          Exportar CSV…
        </button>
      </div>
      {problem && <p class="remote-error">{problem}</p>}
      {error && (
        <p class="remote-error" role="alert">
          {error}
        </p>
      )}
      {outcome && (
        <p class="usage-outcome" role="status">
          {outcome}
        </p>
      )}
      {shown &&
        (shown.rows.length === 0 ? (
          <p class="usage-note">Nenhum hino foi projectado neste período.</p>
        ) : (
          <>
            <p class="usage-note">{`${shown.rows.length} ${shown.rows.length === 1 ? "hino" : "hinos"}, ${uses} ${uses === 1 ? "utilização" : "utilizações"}.`}</p>
            <table class="usage-table" aria-label="Hinos utilizados no período">
              <thead>
                <tr>
                  <th scope="col">Número</th>
                  <th scope="col">Título</th>
                  <th scope="col">Autor</th>
                  <th scope="col">Direitos de autor</th>
                  <th scope="col">CCLI</th>
                  <th scope="col">Utilizações</th>
                </tr>
              </thead>
              <tbody>
                {shown.rows.map((row) => (
                  <tr key={row.hymn}>
                    <td>{row.number}</td>
                    <td>{row.title}</td>
                    <td>{row.authors}</td>
                    <td>{row.copyright}</td>
                    <td>{row.ccli}</td>
                    <td>{row.days}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          </>
        ))}
    </div>
  );
}
