import { useEffect, useState } from "preact/hooks";
import { onStoreFailure, storeKeepsNothing } from "../host/storage";
import type { FileNoticeValue } from "./FileNotice";

/** The lines above the content: the outcome of a file's export or read, and the store's failure. */
export interface Notices {
  /** The outcome of an export or of the service order's file, and what it offers to do next. */
  readonly file: FileNoticeValue | undefined;
  readonly notify: (notice: FileNoticeValue) => void;
  readonly dismissFile: () => void;
  /** Whether to say that this run's changes will not be stored. */
  readonly storeFailed: boolean;
  readonly dismissStore: () => void;
}

export function useNotices(): Notices {
  const [file, setFile] = useState<FileNoticeValue | undefined>(undefined);
  // Shown once per run, from the moment the store is known to keep nothing until dismissed.
  const [store, setStore] = useState<"hidden" | "shown" | "dismissed">(() => (storeKeepsNothing() ? "shown" : "hidden"));
  useEffect(() => {
    const show = () => setStore((current) => (current === "hidden" ? "shown" : current));
    // The first render's writes may already have failed, before this effect listened.
    if (storeKeepsNothing()) show();
    return onStoreFailure(show);
  }, []);
  return {
    file,
    notify: setFile,
    dismissFile: () => setFile(undefined),
    storeFailed: store === "shown",
    dismissStore: () => setStore("dismissed"),
  };
}
