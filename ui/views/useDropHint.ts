import { useEffect, useState } from "preact/hooks";

/** Whether a drag carries files (or links to them), which a drop on the window imports. */
export function carriesFiles(event: DragEvent): boolean {
  return [...(event.dataTransfer?.types ?? [])].some((type) => type === "Files" || type === "text/uri-list");
}

/**
 * Whether files are being dragged over the window, for the hint that a drop imports them.
 *
 * Measured in WebKitGTK 2.50 under Xvfb, with a file dragged in from another program: the page
 * gets `dragenter` and `dragleave` for each element the pointer crosses, the new element's enter
 * before the old one's leave, and `relatedTarget` always null; `dragover` only while the pointer
 * moves (none while it holds still over the window). So the drag is over the window while the
 * enters outnumber the leaves: leaving the window is a last leave with no enter after it. A drop
 * ends it, and so does any pointer move the page sees, since none comes during a drag: a leave the
 * page missed cannot leave the hint up.
 */
export function useDropHint(): boolean {
  const [over, setOver] = useState(false);
  useEffect(() => {
    let depth = 0;
    const enter = (event: DragEvent) => {
      if (!carriesFiles(event)) return;
      depth++;
      setOver(true);
    };
    const leave = (event: DragEvent) => {
      if (!carriesFiles(event)) return;
      depth = Math.max(0, depth - 1);
      if (depth === 0) setOver(false);
    };
    const end = () => {
      depth = 0;
      setOver(false);
    };
    window.addEventListener("dragenter", enter, true);
    window.addEventListener("dragleave", leave, true);
    window.addEventListener("drop", end, true);
    window.addEventListener("dragend", end, true);
    window.addEventListener("pointermove", end, true);
    return () => {
      window.removeEventListener("dragenter", enter, true);
      window.removeEventListener("dragleave", leave, true);
      window.removeEventListener("drop", end, true);
      window.removeEventListener("dragend", end, true);
      window.removeEventListener("pointermove", end, true);
    };
  }, []);
  return over;
}
