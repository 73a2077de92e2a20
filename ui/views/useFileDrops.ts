import { useEffect, useLayoutEffect, useRef } from "preact/hooks";
import { carriesFiles } from "./useDropHint";

/**
 * Files dropped on the window, while `enabled`, are for `dropped`. WebKitGTK hands the page a
 * dropped file as a URI only, so the page cancels the drop (nothing navigates) and `dropped` asks
 * the host for the files, which it kept from the drop itself. The songs' import takes the drops
 * everywhere but the Bible's section, which takes them for its own import.
 */
export function useFileDrops(enabled: boolean, dropped: () => void): void {
  // The listeners stay while enabled; each drop calls the latest render's `dropped`.
  const droppedRef = useRef(dropped);
  useLayoutEffect(() => {
    droppedRef.current = dropped;
  });
  useEffect(() => {
    if (!enabled) return undefined;
    const over = (event: DragEvent) => {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      if (event.dataTransfer) event.dataTransfer.dropEffect = "copy";
    };
    const drop = (event: DragEvent) => {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      droppedRef.current();
    };
    window.addEventListener("dragover", over);
    window.addEventListener("drop", drop);
    return () => {
      window.removeEventListener("dragover", over);
      window.removeEventListener("drop", drop);
    };
  }, [enabled]);
}
