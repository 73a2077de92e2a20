// The import's worker: reads the files it is handed and posts each one's result, in order. The
// page's thread only saves what comes back, so a long file or a thousand of them never hold a
// frame of the window. Vite builds it, with the readers, as the one script the page loads later
// (assets/import-*.js).

import { readImportFile, type FileToRead, type ReadMessage } from "./importReading";

interface WorkerScope {
  onmessage: ((event: MessageEvent<{ readonly files: readonly FileToRead[] }>) => void) | null;
  postMessage(message: ReadMessage): void;
}

const scope = self as unknown as WorkerScope;
scope.onmessage = ({ data }) => {
  data.files.forEach((file, index) => scope.postMessage({ index, result: readImportFile(file) }));
  scope.postMessage({ done: true });
};
scope.postMessage({ ready: true });
