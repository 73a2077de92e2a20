import type { ComponentChildren } from "preact";
import { useEffect, useRef } from "preact/hooks";
import { Cross } from "../icons";
import { Minus, MonitorOff, Plus } from "../icons/later";

/**
 * The parts of the operator view that a hymn and a Bible passage share: the size with − and +,
 * "Ecrã preto" and "Terminar"; the banner of a failed projector; the live picture; the cards.
 */

export interface OperatorControlsProps {
  /** The size shown between − and +; "" while it is not known. */
  size: number | "";
  stepSize: (by: 1 | -1) => void;
  black: boolean;
  setBlack: (black: boolean) => void;
  end: () => void;
}

export function OperatorControls({ size, stepSize, black, setBlack, end }: OperatorControlsProps) {
  return (
    <div class="operator-controls">
      <div class="operator-size">
        <button type="button" aria-label="Letra mais pequena" onClick={() => stepSize(-1)}>
          <Minus />
        </button>
        <span aria-label="Tamanho da letra">{size}</span>
        <button type="button" aria-label="Letra maior" onClick={() => stepSize(1)}>
          <Plus />
        </button>
      </div>
      <button type="button" class={black ? "operator-black on" : "operator-black"} aria-pressed={black ? "true" : "false"} onClick={() => setBlack(!black)}>
        <MonitorOff />
        Ecrã preto
      </button>
      <button type="button" class="operator-end" onClick={end}>
        <Cross />
        Terminar
      </button>
    </div>
  );
}

/** "O ecrã de projecção falhou", with "Tentar de novo", while the audience page has failed. */
export function OperatorFailed({ failed, retry }: { failed?: boolean; retry?: () => void }) {
  if (!failed) return null;
  return (
    <div class="operator-failed" role="alert">
      <span>O ecrã de projecção falhou</span>
      <button type="button" onClick={retry}>
        Tentar de novo
      </button>
    </div>
  );
}

export interface LivePreviewProps {
  /** The projector's size: the audience's stage is drawn at it and scaled down by `scale`. */
  stage: { width: number; height: number };
  scale: number;
  black: boolean;
  /** The audience's stage. */
  children: ComponentChildren;
}

/** "Ao vivo" and the audience's own stage, drawn at the projector's size and scaled down. */
export function LivePreview({ stage, scale, black, children }: LivePreviewProps) {
  return (
    <>
      <h2>{black ? "Ao vivo · ecrã preto" : "Ao vivo"}</h2>
      <div class="operator-preview" style={{ width: `${stage.width * scale}px`, height: `${stage.height * scale}px` }}>
        <div class="operator-preview-stage" style={{ width: `${stage.width}px`, height: `${stage.height}px`, transform: `scale(${scale})` }}>
          {children}
        </div>
      </div>
    </>
  );
}

export interface OperatorCardsProps<S> {
  slides: readonly S[];
  index: number;
  onPick: (index: number) => void;
  /** A card's class besides "operator-card" and "live" ("chorus"), if any. */
  kind?: (slide: S) => string | undefined;
  /** A card's text. */
  children: (slide: S) => ComponentChildren;
}

/** Every slide as a card, the live one marked and kept in view; a press makes one live. */
export function OperatorCards<S>({ slides, index, onPick, kind, children }: OperatorCardsProps<S>) {
  const list = useRef<HTMLOListElement>(null);
  useEffect(() => {
    list.current?.querySelector(".live")?.scrollIntoView({ block: "nearest" });
  }, [index]);
  return (
    <ol class="operator-slides" ref={list}>
      {slides.map((slide, i) => {
        const extra = kind?.(slide);
        return (
          <li key={i}>
            <button
              type="button"
              class={`operator-card${extra ? ` ${extra}` : ""}${i === index ? " live" : ""}`}
              aria-current={i === index ? "true" : undefined}
              onClick={() => onPick(i)}
            >
              {children(slide)}
            </button>
          </li>
        );
      })}
    </ol>
  );
}
