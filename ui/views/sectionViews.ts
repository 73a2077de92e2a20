// The sections "Culto" and "Meus hinos" beyond the rows every section draws: the order's rows,
// its bars and its file, the own hymns' bar and the notes of their folder, and the import of song
// files on the page's side. A part of its own (ui/parts.ts): the library's first frame draws none
// of it, and the shell has it in hand before it shows either section.
import { ranMark } from "../partMarks";

performance.mark(ranMark("sections"));

export { ImportProgress } from "./ImportProgress";
export { startImport } from "./importer";
export { ImportSummary } from "./ImportSummary";
export { readInWorker } from "./importWorkerClient";
export { OwnBar } from "./OwnBar";
export { OwnFolderNotes } from "./OwnFolderNotes";
export { ServiceBar } from "./ServiceBar";
export { ServiceFileBar } from "./ServiceFileBar";
export { serviceFileActions } from "./serviceFileActions";
export { ServiceRow } from "./ServiceRow";
