// The pictures of the document, all on the icon set's 24-unit grid with its drawing
// defaults (no fill, current colour, stroke 2, round caps and joins). Where the icon set draws the
// picture we want it is used as it is, one import per icon so that only these reach the bundle;
// the clock, the heart and the play triangle are drawn here because the set's versions differ
// (hands at four o'clock, a rounded heart, a rounded triangle). Only what the start script draws is
// here; the pictures that only the parts loaded on demand draw are in ./later.
import { h, type JSX } from "preact";
import { __iconData as bookOpen } from "lucide-preact/icons/book-open";
import { __iconData as library } from "lucide-preact/icons/library";
import { __iconData as listOrdered } from "lucide-preact/icons/list-ordered";
import { __iconData as notebookPen } from "lucide-preact/icons/notebook-pen";
import { __iconData as panelLeftClose } from "lucide-preact/icons/panel-left-close";
import { __iconData as pencil } from "lucide-preact/icons/pencil";
import { __iconData as search } from "lucide-preact/icons/search";
import { __iconData as settings } from "lucide-preact/icons/settings";
import { __iconData as trash } from "lucide-preact/icons/trash";
import { __iconData as undo2 } from "lucide-preact/icons/undo-2";
import { __iconData as upload } from "lucide-preact/icons/upload";
import { __iconData as x } from "lucide-preact/icons/x";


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

/**
 * One picture of the icon set, drawn as the set's own component draws it: the set's defaults, its
 * class names, hidden from assistive technology. Drawn here from the picture's data, so that the
 * start script carries the data of each picture and not the set's component code.
 */
export function setIcon({ name, aliases = [], node }: IconData) {
  const names = ["lucide", `lucide-${name}`, ...aliases.map((alias) => `lucide-${alias}`)].join(" ");
  const SetIcon = (props: OwnIconProps) => (
    <OwnIcon class={names} aria-hidden="true" {...props}>
      {node.map(([tag, attributes]) => h(tag, attributes))}
    </OwnIcon>
  );
  return SetIcon;
}

export const BookOpen = setIcon(bookOpen);
export const Books = setIcon(library);
export const NumberedList = setIcon(listOrdered);
export const NotebookPen = setIcon(notebookPen);
export const PanelClose = setIcon(panelLeftClose);
export const Pencil = setIcon(pencil);
export const MagnifyingGlass = setIcon(search);
export const Gear = setIcon(settings);
export const Trash = setIcon(trash);
export const Undo = setIcon(undo2);
export const Upload = setIcon(upload);
export const Cross = setIcon(x);
