import type { ComponentChildren } from "preact";
import { Play } from "../icons";

/** The reading view's foot, a hymn's or a passage's: a notice, if any, and "Projectar". */
export function PresentFooter({ notice, onPresent }: { notice?: ComponentChildren; onPresent: () => void }) {
  return (
    <footer class="hymn-detail-footer">
      {notice ?? <span />}
      <button type="button" class="present" onClick={onPresent}>
        <Play />
        {" Projectar"}
      </button>
    </footer>
  );
}
