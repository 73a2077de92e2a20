import { useEffect, useLayoutEffect, useMemo, useRef, useState } from "preact/hooks";
import { partNames, splitPastedSong, type OwnHymn, type PartKind } from "../catalogue";
import { LIMITS, REFUSAL_TEXT, savingRefusalText } from "../host/bridge";
import { Cross } from "../icons";
import { ArrowLeft, ChevronDown, ChevronUp, Plus } from "../icons/later";
import { ranMark } from "../partMarks";
import { ConfirmDialog } from "./ConfirmDialog";

performance.mark(ranMark("editor"));

/** A new hymn's starting point: one empty verse. */
export const BLANK_HYMN: OwnHymn = Object.freeze({
  identity: "",
  title: "",
  otherTitles: [],
  code: "",
  reference: "",
  parts: [{ kind: "verse" as const, name: "", lines: [] }],
  order: "",
  authors: [],
  copyright: "",
  ccli: "",
});

const KIND_LABELS: Readonly<Record<PartKind, string>> = {
  verse: "Verso",
  chorus: "Coro",
  bridge: "Ponte",
  "pre-chorus": "Pré-coro",
  ending: "Final",
};

/** One part as it is typed: its lines as one text. */
interface DraftPart {
  readonly kind: PartKind;
  readonly name: string;
  readonly text: string;
}

/** The fields of the form, each as it is typed. */
interface Draft {
  readonly identity: string;
  readonly title: string;
  readonly otherTitles: string;
  readonly code: string;
  readonly reference: string;
  readonly parts: readonly DraftPart[];
  readonly order: string;
  readonly authors: string;
  readonly copyright: string;
  readonly ccli: string;
}

/** Many values in one field: "; " between them. */
const LIST_SEPARATOR = "; ";

function toDraft(hymn: OwnHymn): Draft {
  return {
    identity: hymn.identity,
    title: hymn.title,
    otherTitles: hymn.otherTitles.join(LIST_SEPARATOR),
    code: hymn.code,
    reference: hymn.reference,
    parts: hymn.parts.map((part) => ({ kind: part.kind, name: part.name, text: part.lines.join("\n") })),
    order: hymn.order,
    authors: hymn.authors.join(LIST_SEPARATOR),
    copyright: hymn.copyright,
    ccli: hymn.ccli,
  };
}

const splitList = (text: string) =>
  text
    .split(";")
    .map((item) => item.trim())
    .filter((item) => item !== "");

/** The hymn a draft says: ends trimmed, blank lines and empty parts left out. */
export function draftHymn(draft: Draft): OwnHymn {
  return {
    identity: draft.identity,
    title: draft.title.trim(),
    otherTitles: splitList(draft.otherTitles),
    code: draft.code.trim(),
    reference: draft.reference.trim(),
    parts: draft.parts
      .map((part) => ({
        kind: part.kind,
        name: part.name,
        lines: part.text
          .split("\n")
          .map((line) => line.trim())
          .filter((line) => line !== ""),
      }))
      .filter((part) => part.lines.length > 0),
    order: draft.order.trim().replace(/\s+/g, " "),
    authors: splitList(draft.authors),
    copyright: draft.copyright.trim(),
    ccli: draft.ccli.trim(),
  };
}

/** Why a draft cannot be saved, or undefined when it can: the host's own refusals, said before asking. */
function refusal(hymn: OwnHymn): string | undefined {
  if (hymn.title === "") return REFUSAL_TEXT.title;
  if (hymn.parts.length === 0) return REFUSAL_TEXT.parts;
  return undefined;
}

export interface HymnEditorProps {
  /** The hymn as it was opened (a blank one for "Novo hino"). */
  initial: OwnHymn;
  /** Whether the hymn is new, for the heading. */
  isNew: boolean;
  /** Saves; a rejection's message is shown in the editor. */
  onSave: (hymn: OwnHymn) => Promise<void>;
  onCancel: () => void;
  /** Told whenever the form comes to differ from what was opened, or stops differing. */
  onDirty: (dirty: boolean) => void;
  /** Whether the hymn's file left the folder while it was open here (another window deleted it). */
  gone?: boolean;
}

/** What the editor says when the hymn it edits was deleted elsewhere. */
export const GONE_TEXT = "Este hino foi apagado noutra janela. Guardar escreve-o como um hino novo.";

/**
 * The form that writes one own hymn, laid out as the settings page is. Ctrl+S saves; "Cancelar"
 * asks before it drops changes.
 */
export function HymnEditor({ initial, isNew, onSave, onCancel, onDirty, gone = false }: HymnEditorProps) {
  const [draft, setDraft] = useState(() => toDraft(initial));
  const [error, setError] = useState<string | undefined>(undefined);
  const [saving, setSaving] = useState(false);
  const [discarding, setDiscarding] = useState(false);
  const original = useMemo(() => JSON.stringify(draftHymn(toDraft(initial))), [initial]);
  const dirty = JSON.stringify(draftHymn(draft)) !== original;
  useEffect(() => onDirty(dirty), [dirty, onDirty]);

  const change = (fields: Partial<Draft>) => setDraft((current) => ({ ...current, ...fields }));
  const changePart = (index: number, fields: Partial<DraftPart>) =>
    setDraft((current) => ({ ...current, parts: current.parts.map((part, i) => (i === index ? { ...part, ...fields } : part)) }));
  const movePart = (index: number, step: -1 | 1) =>
    setDraft((current) => {
      const parts = [...current.parts];
      const [moved] = parts.splice(index, 1);
      parts.splice(index + step, 0, moved!);
      return { ...current, parts };
    });
  const removePart = (index: number) => setDraft((current) => ({ ...current, parts: current.parts.filter((_, i) => i !== index) }));
  const addPart = (kind: PartKind) => setDraft((current) => ({ ...current, parts: [...current.parts, { kind, name: "", text: "" }] }));

  // A whole song pasted into an empty first verse becomes its parts.
  const pasteIntoFirst = (event: ClipboardEvent) => {
    if (draft.parts[0]?.text.trim() !== "") return;
    const stanzas = splitPastedSong(event.clipboardData?.getData("text/plain") ?? "");
    if (stanzas.length < 2) return;
    event.preventDefault();
    setDraft((current) => ({
      ...current,
      parts: [...stanzas.map((stanza) => ({ kind: stanza.kind, name: "", text: stanza.lines.join("\n") })), ...current.parts.slice(1)],
    }));
  };

  const save = () => {
    if (saving) return;
    const hymn = draftHymn(draft);
    const refused = refusal(hymn);
    setError(refused);
    if (refused !== undefined) return;
    setSaving(true);
    onSave(hymn).then(
      () => setSaving(false),
      (reason: unknown) => {
        setSaving(false);
        setError(savingRefusalText(reason));
      },
    );
  };

  const cancel = () => (dirty ? setDiscarding(true) : onCancel());

  // Ctrl+S, as in every editor, wherever the focus is in the form. It saves the draft as the last
  // commit has it, which is the text typed so far: a key's render comes before the next key.
  const saveRef = useRef<(() => void) | undefined>(undefined);
  useLayoutEffect(() => {
    saveRef.current = discarding ? undefined : save;
  });
  useEffect(() => {
    const listener = (event: KeyboardEvent) => {
      if (!event.ctrlKey || event.altKey || event.metaKey || event.key.toLowerCase() !== "s") return;
      event.preventDefault();
      saveRef.current?.();
    };
    window.addEventListener("keydown", listener);
    return () => window.removeEventListener("keydown", listener);
  }, []);

  // The names the order uses, as the host will give them.
  const names = partNames(draft.parts);

  const field = (label: string, value: string, set: (value: string) => void, hint?: string, required?: boolean) => (
    <label class="editor-field">
      <span>
        <b>{label}</b>
        {hint && <small>{hint}</small>}
      </span>
      <input type="text" aria-label={label} value={value} required={required} maxLength={LIMITS.hymnFieldChars} onInput={(event) => set(event.currentTarget.value)} />
    </label>
  );

  return (
    <article class="settings-page hymn-editor">
      <header class="settings-header">
        <div>
          <h1>{isNew ? "Novo hino" : "Editar hino"}</h1>
          <p>{dirty ? "Há alterações por guardar." : "Os hinos da igreja ficam guardados neste computador."}</p>
          {gone && (
            <p class="editor-gone" role="status">
              {GONE_TEXT}
            </p>
          )}
        </div>
        <button type="button" class="settings-back" aria-label="Cancelar" onClick={cancel}>
          <ArrowLeft />
        </button>
      </header>
      <div class="settings-list editor-list">
        {field("Título", draft.title, (title) => change({ title }), "Obrigatório.", true)}
        {field("Outros títulos", draft.otherTitles, (otherTitles) => change({ otherTitles }), "Separados por ponto e vírgula.")}
        {field("Número ou código", draft.code, (code) => change({ code }), "Por exemplo 12 ou S12; aparece na lista.")}
        {field("Referência", draft.reference, (reference) => change({ reference }))}
        <div class="editor-parts">
          <b>Partes</b>
          <small>Cole um hino inteiro no primeiro verso para o dividir em partes nas linhas em branco.</small>
          {draft.parts.map((part, index) => (
            <div class="editor-part" key={index}>
              <div class="editor-part-head">
                <em class="editor-part-name">{names[index]!.toUpperCase()}</em>
                <select
                  class="settings-select"
                  aria-label={`Tipo da parte ${index + 1}`}
                  value={part.kind}
                  onChange={(event) => changePart(index, { kind: event.currentTarget.value as PartKind, name: "" })}
                >
                  {Object.entries(KIND_LABELS).map(([kind, label]) => (
                    <option key={kind} value={kind}>
                      {label}
                    </option>
                  ))}
                </select>
                <span class="editor-part-moves">
                  <button type="button" aria-label={`Subir parte ${index + 1}`} disabled={index === 0} onClick={() => movePart(index, -1)}>
                    <ChevronUp />
                  </button>
                  <button
                    type="button"
                    aria-label={`Descer parte ${index + 1}`}
                    disabled={index === draft.parts.length - 1}
                    onClick={() => movePart(index, 1)}
                  >
                    <ChevronDown />
                  </button>
                  <button type="button" aria-label={`Remover parte ${index + 1}`} onClick={() => removePart(index)}>
                    <Cross />
                  </button>
                </span>
              </div>
              <textarea
                aria-label={`Parte ${index + 1}`}
                rows={Math.max(4, part.text.split("\n").length)}
                value={part.text}
                onInput={(event) => changePart(index, { text: event.currentTarget.value })}
                onPaste={index === 0 ? pasteIntoFirst : undefined}
              />
            </div>
          ))}
          <div class="editor-add">
            <button type="button" onClick={() => addPart("verse")}>
              <Plus />
              {" Verso"}
            </button>
            <button type="button" onClick={() => addPart("chorus")}>
              <Plus />
              {" Coro"}
            </button>
            <button type="button" onClick={() => addPart("bridge")}>
              <Plus />
              {" Outra parte"}
            </button>
          </div>
        </div>
        {field("Ordem", draft.order, (order) => change({ order }), "Opcional, por exemplo V1 C V2 C B C.")}
        {field("Autor", draft.authors, (authors) => change({ authors }), "Vários separados por ponto e vírgula.")}
        {field("Direitos de autor", draft.copyright, (copyright) => change({ copyright }))}
        {field("Número CCLI", draft.ccli, (ccli) => change({ ccli }))}
      </div>
      <footer class="editor-footer">
        {error ? (
          <p class="editor-error" role="alert">
            {error}
          </p>
        ) : (
          <span />
        )}
        <div>
          <button type="button" class="editor-cancel" onClick={cancel}>
            Cancelar
          </button>
          <button type="button" class="present" disabled={saving} onClick={save}>
            Guardar
          </button>
        </div>
      </footer>
      {discarding && (
        <ConfirmDialog
          title="Descartar as alterações?"
          detail="O que escreveu desde que abriu o hino perde-se."
          stayLabel="Continuar a editar"
          actLabel="Descartar"
          onStay={() => setDiscarding(false)}
          onAct={onCancel}
        />
      )}
    </article>
  );
}
