// The pictures of the document, all on the icon set's 24-unit grid with its drawing
// defaults (no fill, current colour, stroke 2, round caps and joins). Where the icon set draws the
// picture we want it is used as it is, one import per icon so that only these reach the bundle;
// the clock, the heart and the play triangle are drawn here because the set's versions differ
// (hands at four o'clock, a rounded heart, a rounded triangle).
import type { JSX } from "preact";

export {
  ArrowLeft,
  BookOpen,
  ChevronDown,
  ChevronLeft,
  ChevronRight,
  ChevronUp,
  Download,
  Files,
  FolderOpen,
  Library as Books,
  ListOrdered as NumberedList,
  Minus,
  MonitorOff,
  NotebookPen,
  PanelLeftClose as PanelClose,
  Pencil,
  Plus,
  Projector,
  Search as MagnifyingGlass,
  RotateCcw as Restore,
  Save,
  Settings as Gear,
  Trash2 as Trash,
  Undo2 as Undo,
  Upload,
  X as Cross,
} from "lucide-preact";

type OwnIconProps = JSX.SVGAttributes<SVGSVGElement>;

function OwnIcon({ children, ...props }: OwnIconProps & { children: JSX.Element | JSX.Element[] }) {
  return (
    <svg
      xmlns="http://www.w3.org/2000/svg"
      width="24"
      height="24"
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      stroke-width="2"
      stroke-linecap="round"
      stroke-linejoin="round"
      {...props}
    >
      {children}
    </svg>
  );
}

/** A round clock face with its hands at three o'clock. */
export function Clock(props: OwnIconProps) {
  return (
    <OwnIcon {...props}>
      <circle cx="12" cy="12" r="10" />
      <path d="M12 6v6h4.5" />
    </OwnIcon>
  );
}

/** A heart outline: two round lobes over straight sides that meet in a point. */
export function Heart(props: OwnIconProps) {
  return (
    <OwnIcon {...props}>
      <path d="M12 21 5 14A5.5 5.5 0 0 1 12 5a5.5 5.5 0 0 1 7 9z" />
    </OwnIcon>
  );
}

/** A closed triangle pointing right. */
export function Play(props: OwnIconProps) {
  return (
    <OwnIcon {...props}>
      <polygon points="6 3 20 12 6 21 6 3" />
    </OwnIcon>
  );
}
