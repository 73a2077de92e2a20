// The one way out of the document to the native host: the "orvanel" script message handler and
// the host's `orvanel-host` events (channel.ts), and the five things the page asks about: the
// projector (projector.ts), the church's own hymns, which the host keeps as files (ownHymns.ts),
// the files the user hands over or has written (files.ts), the remote, paired phones and tablets
// (remote.ts), and the usage log of the licence report (usage.ts). The church's Bibles
// (bibles.ts) go the same way, but only the Bible section's chunk imports them, never through
// this module, so that the start script carries none of them. Every message is a row of the
// message table (protocol/messages.json), whose types and limits the page imports from
// build/protocol/messages.ts; the host's refusals come as codes of the table's, which refusals.ts
// puts in words. Where no handler is installed (an ordinary browser, the browser tests without the
// fake host) the document sees one monitor, the one it is on, never an audience window, no own
// hymns and no usage log, so the single-window presentation and the collection are all there is.
export { LIMITS, REFUSAL_TEXT } from "../../build/protocol/messages";
export { HostRefusal, hasHost, refusalOf } from "./channel";
export { onHostEvent, type HostEvent } from "./events";
export {
  chooseImport,
  chosenFiles,
  exportOwnHymn,
  exportOwnHymns,
  exportedReply,
  importDropped,
  openServiceFile,
  saveServiceFile,
  type ChosenFile,
  type ChosenFiles,
  type Exported,
  type SkippedFile,
} from "./files";
export {
  deleteOwnHymn,
  followOwnHymns,
  keepOwnHymn,
  listOwnHymnIds,
  listOwnHymns,
  ownHymn,
  ownHymnChanges,
  ownHymnList,
  ownHymnListing,
  restoreOwnHymn,
  saveOwnHymn,
  OwnHymnCopy,
  type OwnHymn,
  type OwnHymnChanges,
  type OwnHymnEntry,
  type OwnHymnFeed,
  type OwnHymnList,
  type OwnHymnListing,
  type OwnHymnNews,
  type OwnHymnPart,
  type OwnHymnPartKind,
  type TrashEntry,
  type UnreadableFile,
} from "./ownHymns";
export {
  audienceReady,
  closeAudience,
  listMonitors,
  liveState,
  monitorList,
  openAudience,
  sendLive,
  type LivePassage,
  type LiveState,
  type LiveVerse,
  type Monitor,
} from "./projector";
export { refusalText, savingRefusalText } from "./refusals";
export {
  acceptPairing,
  cancelPairing,
  copyPairingLink,
  getRemoteStatus,
  remoteAction,
  remoteStatus,
  revokeAllDevices,
  revokeDevice,
  refuseRemotePress,
  sendRemoteLive,
  setRemote,
  setStreamLook,
  startPairing,
  type RemoteAction,
  type RemoteRefusal,
  type RemoteDevice,
  type RemoteFit,
  type RemoteLive,
  type RemoteOrderEntry,
  type RemotePairing,
  type RemoteRole,
  type RemoteSlide,
  type RemoteStatus,
  type StreamLook,
} from "./remote";
export {
  USAGE_NOTICE,
  exportUsage,
  recordUsage,
  usageExportReply,
  usageProblem,
  usageReport,
  usageReportReply,
  type UsageEntry,
  type UsageExport,
  type UsagePeriod,
  type UsageProblem,
  type UsageReport,
  type UsageRow,
} from "./usage";
