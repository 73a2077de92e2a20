import { useEffect, useRef, useState } from "preact/hooks";
import { openLink, socketUrl, type Link, type LinkState } from "./link";
import type { PhoneAction, PhoneLive, RefusedReason, RemoteOrderEntry, RemoteRole, StreamLook } from "./messages";

/** The laptop's refusal of the last press, and what was asked for. */
export interface Refusal {
  readonly reason: RefusedReason;
  readonly code?: string;
  /** For a passage: why the laptop cannot show it, in its words ("João tem 21 capítulos"). */
  readonly why?: string;
}

export interface LinkView {
  readonly state: LinkState;
  readonly role: RemoteRole | null;
  readonly live: PhoneLive | null;
  readonly order: readonly RemoteOrderEntry[];
  /** Why the laptop did not take the last press; null when it took it, or nothing was pressed. */
  readonly refused: Refusal | null;
  /** How a Transmissão device draws the words: the laptop's last word on it, null until it spoke. */
  readonly look: StreamLook | null;
  /** Sends a press now, or not at all. */
  readonly send: (action: PhoneAction) => void;
}

/** The link to the laptop for the page's life, and the last of what the laptop said. */
export function useLink(): LinkView {
  const [state, setState] = useState<LinkState>("connecting");
  const [role, setRole] = useState<RemoteRole | null>(null);
  const [live, setLive] = useState<PhoneLive | null>(null);
  const [order, setOrder] = useState<readonly RemoteOrderEntry[]>([]);
  const [refused, setRefused] = useState<Refusal | null>(null);
  const [look, setLook] = useState<StreamLook | null>(null);
  const linkRef = useRef<Link | null>(null);

  useEffect(() => {
    const opened = openLink(socketUrl(), setState, (message) => {
      if (message.type === "hello") setRole(message.role);
      else if (message.type === "refused") {
        const { reason, code, why } = message;
        setRefused({ reason, ...(code === undefined ? {} : { code }), ...(why === undefined ? {} : { why }) });
      }
      else if (message.type === "state") {
        setLive(message.live);
        setOrder(message.order);
      } else if (message.type === "look") setLook(message.look);
    });
    linkRef.current = opened;
    return () => opened.close();
  }, []);

  return {
    state,
    role,
    live,
    order,
    refused,
    look,
    send: (action) => {
      setRefused(null);
      linkRef.current?.send(action);
    },
  };
}
