// The page's side of the import's worker: starts it, hands it the files once it has said it runs,
// and passes its results on. A worker that fails (it never has, in WebKitGTK or Chromium) ends the
// reading: the files it had not read are refused with a reason, and the songs saved stay.

import workerUrl from "./importWorker.ts?worker&url";
import type { ReadFiles, ReadMessage } from "./importReading";

/** Reads the files in the import's worker. */
export const readInWorker: ReadFiles = (files, each) => {
  let stop = () => undefined as void;
  const done = new Promise<void>((resolve, reject) => {
    const worker = new Worker(workerUrl, { type: "module" });
    let started = false;
    stop = () => {
      worker.terminate();
      resolve();
    };
    worker.onmessage = ({ data }: MessageEvent<ReadMessage>) => {
      if ("ready" in data) {
        started = true;
        // The bytes move to the worker rather than being copied; the page has no more use for them.
        worker.postMessage({ files }, [...new Set(files.map((file) => file.bytes.buffer as ArrayBuffer))]);
      } else if ("done" in data) {
        worker.terminate();
        resolve();
      } else {
        each(data.index, data.result);
      }
    };
    worker.onerror = (event) => {
      event.preventDefault();
      worker.terminate();
      reject(new Error(`the import's worker failed ${started ? "while reading" : "to start"}: ${event.message}`));
    };
  });
  return {
    done,
    stop: () => stop(),
  };
};
