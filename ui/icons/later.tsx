// The pictures that only the parts loaded on demand draw (ui/parts.ts): the editor's, the
// presentation's and the operator's, the Settings page's, the order's and the own hymns' bars, the
// Bible's. Drawn like the start's (./index), but not in the start script: the parts that use them
// share this module as a script of its own, `icons` in tools/vite/lazy-chunks.json.
import { __iconData as arrowLeft } from "lucide-preact/icons/arrow-left";
import { __iconData as chevronDown } from "lucide-preact/icons/chevron-down";
import { __iconData as chevronLeft } from "lucide-preact/icons/chevron-left";
import { __iconData as chevronRight } from "lucide-preact/icons/chevron-right";
import { __iconData as chevronUp } from "lucide-preact/icons/chevron-up";
import { __iconData as download } from "lucide-preact/icons/download";
import { __iconData as files } from "lucide-preact/icons/files";
import { __iconData as folderOpen } from "lucide-preact/icons/folder-open";
import { __iconData as minus } from "lucide-preact/icons/minus";
import { __iconData as monitorOff } from "lucide-preact/icons/monitor-off";
import { __iconData as plus } from "lucide-preact/icons/plus";
import { __iconData as projector } from "lucide-preact/icons/projector";
import { __iconData as rotateCcw } from "lucide-preact/icons/rotate-ccw";
import { __iconData as save } from "lucide-preact/icons/save";
import { setIcon } from "./index";

export const ArrowLeft = setIcon(arrowLeft);
export const ChevronDown = setIcon(chevronDown);
export const ChevronLeft = setIcon(chevronLeft);
export const ChevronRight = setIcon(chevronRight);
export const ChevronUp = setIcon(chevronUp);
export const Download = setIcon(download);
export const Files = setIcon(files);
export const FolderOpen = setIcon(folderOpen);
export const Minus = setIcon(minus);
export const MonitorOff = setIcon(monitorOff);
export const Plus = setIcon(plus);
export const Projector = setIcon(projector);
export const Restore = setIcon(rotateCcw);
export const Save = setIcon(save);
