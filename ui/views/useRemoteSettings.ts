import { useEffect, useMemo, useState } from "preact/hooks";
import {
  acceptPairing,
  cancelPairing,
  copyPairingLink,
  getRemoteStatus,
  onHostEvent,
  remoteStatus,
  revokeAllDevices,
  revokeDevice,
  setRemote,
  setStreamLook,
  startPairing,
  type RemoteRole,
  type RemoteStatus,
  type StreamLook,
} from "../host/bridge";

/** The remote as the Settings row sees it: the host's status, and the requests that change it. */
export interface RemoteSettings {
  /** Null until the host has answered, and for good without a host. */
  readonly status: RemoteStatus | null;
  readonly set: (enabled: boolean, port: number) => Promise<void>;
  readonly pair: (role: RemoteRole) => Promise<void>;
  readonly cancelPairing: () => Promise<void>;
  readonly accept: () => Promise<void>;
  readonly revoke: (device: string) => Promise<void>;
  readonly revokeAll: () => Promise<void>;
  /** Puts the running pairing's link on the desktop's clipboard; false when no pairing runs. */
  readonly copyLink: () => Promise<boolean>;
  readonly setLook: (look: StreamLook) => Promise<void>;
}

/**
 * The remote's status as the Settings row shows it: the host's last reply, or its last
 * `remote-status` news (another window's change, a phone claiming the pairing, the address
 * changing). A request that fails rejects, and leaves the status as the host last said it.
 */
export function useRemoteSettings(): RemoteSettings {
  const [status, setStatus] = useState<RemoteStatus | null>(null);

  useEffect(() => {
    let live = true;
    getRemoteStatus().then(
      (next) => live && setStatus(next),
      () => undefined,
    );
    const stop = onHostEvent((event) => {
      if (event.type !== "remote-status") return;
      setStatus(remoteStatus(event));
    });
    return () => {
      live = false;
      stop();
    };
  }, []);

  return useMemo(() => {
    const answered = (request: Promise<RemoteStatus>) => request.then(setStatus);
    return {
      status,
      set: (enabled, port) => answered(setRemote(enabled, port)),
      pair: (role) => answered(startPairing(role)),
      cancelPairing: () => answered(cancelPairing()),
      accept: () => answered(acceptPairing()),
      revoke: (device) => answered(revokeDevice(device)),
      revokeAll: () => answered(revokeAllDevices()),
      copyLink: copyPairingLink,
      setLook: (look) => answered(setStreamLook(look)),
    };
  }, [status]);
}
