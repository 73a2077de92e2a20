// Presenting, in the window and on a projector: the views that show a hymn live and the machine
// of the projection (useProjection), loaded as one part the first time a hymn is presented
// (ui/parts.ts), and by the audience window at its start.
import { ranMark } from "../partMarks";

performance.mark(ranMark("present"));

export { PresentationView } from "../presentation/PresentationView";
export { AudienceView } from "./AudienceView";
export { OperatorView } from "./OperatorView";
export { ProjectionStatus } from "./ProjectionStatus";
export { ProjectorFit } from "./ProjectorFit";
export { liveFor, livePassageFor, liveSize, projectionReducer, replayProjection } from "./projection";
