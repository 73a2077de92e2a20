import { useEffect, useRef, useState } from "preact/hooks";
import { StageBody } from "../presentation/StageBody";
import { LinkNotice } from "./LinkNotice";
import { EMPTY_RUN, showLive, stageSize, type StageRun } from "./stageSlides";
import { useLink } from "./useLink";
import { useStageFit } from "./useStageFit";

/** The hour and minute of the tablet's own clock, "10:05". */
function timeOfDay(now: Date): string {
  return now.toLocaleTimeString("pt-PT", { hour: "2-digit", minute: "2-digit" });
}

/**
 * The musicians' tablet: the live slide large, drawn by the presentation's own stage body, the
 * next slide smaller, the hymn's number and title and the time of day, on a dark ground. The live
 * slide's size fits the screen's width, each line on one line where it can, and a line breaks at
 * spaces only. It only watches: nothing on it sends anything.
 */
export function StagePage() {
  const { state, live } = useLink();
  const [run, setRun] = useState<StageRun>(EMPTY_RUN);
  useEffect(() => setRun((current) => showLive(current, live)), [live]);
  const [now, setNow] = useState(() => new Date());
  useEffect(() => {
    const timer = setInterval(() => setNow(new Date()), 10_000);
    return () => clearInterval(timer);
  }, []);
  const stage = useRef<HTMLElement>(null);
  const measure = useRef<HTMLDivElement>(null);
  const size = useStageFit(stage, measure, live?.lines ?? [], stageSize);

  return (
    <main class="stage">
      <header class="stage-head">
        <div>
          {live ? (
            <>
              <span class="hymn-number">{live.number}</span>
              <h1>{live.title}</h1>
              {/* A passage's slide that shows it whole is labelled by its reference, the title already. */}
              {live.label !== live.title && <span class="slide-label">{live.label}</span>}
              {live.black && <span class="stage-black">Ecrã preto</span>}
            </>
          ) : (
            <h1 class="quiet">Nada projectado</h1>
          )}
        </div>
        <time class="clock" aria-label="Hora">
          {timeOfDay(now)}
        </time>
      </header>
      <LinkNotice state={state} />
      <section class="stage-live" aria-label="Ao vivo" ref={stage}>
        {live && run.slides.length > 0 && <StageBody hymnId={0} slides={run.slides} index={run.slides.length - 1} size={size} wholeWords />}
        <div class="stage-fit" aria-hidden="true" ref={measure}>
          {(live?.lines ?? []).map((line, i) => (
            <p key={i}>{line}</p>
          ))}
        </div>
      </section>
      <section class="stage-next" aria-label="A seguir">
        {live?.next ? (
          <>
            <p class="slide-label">
              A seguir: {live.next.number !== live.number || live.next.title !== live.title ? `${live.next.number} · ${live.next.title} · ` : ""}
              {live.next.label}
            </p>
            <div class="slide-lines">
              {live.next.lines.map((line, i) => (
                <p key={i}>{line}</p>
              ))}
            </div>
          </>
        ) : (
          live && <p class="slide-label">{live.reference !== undefined ? "Fim da passagem" : "Fim do hino"}</p>
        )}
      </section>
    </main>
  );
}
