/**
 * The edge of the list pane (the hymns' or the Bible's) that a drag moves: the shell follows the
 * pointer from the press until it is let go.
 */
export function PaneResizer({ onResizing }: { onResizing: (resizing: boolean) => void }) {
  return <div class="hymn-sidebar-resizer" role="separator" aria-label="Resize hymn sidebar" aria-orientation="vertical" onPointerDown={() => onResizing(true)} />;
}
