import { useEffect, useLayoutEffect, useRef } from "preact/hooks";

/**
 * Files dropped on the window while the section is shown are Bibles to import. WebKitGTK hands
 * the page a dropped file as a URI only, so the page cancels the drop (nothing navigates) and asks
 * the host, which kept the files from the drop itself (the song import does the same elsewhere).
 */
export function useBibleDrops(dropped: () => void): void {
  const droppedRef = useRef(dropped);
  useLayoutEffect(() => {
    droppedRef.current = dropped;
  });
  useEffect(() => {
    const carriesFiles = (event: DragEvent) => [...(event.dataTransfer?.types ?? [])].some((type) => type === "Files" || type === "text/uri-list");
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
  }, []);
}
