import { useEffect, useRef, useState } from "preact/hooks";
import { openLink, socketUrl, type Link, type LinkState } from "./link";
import type { PhoneAction, PhoneLive, RemoteOrderEntry, RemoteRole } from "./messages";

export interface LinkView {
  readonly state: LinkState;
  readonly role: RemoteRole | null;
  readonly live: PhoneLive | null;
  readonly order: readonly RemoteOrderEntry[];
  /** The laptop refused the last press (a Palco device). */
  readonly refused: boolean;
  /** Sends a press now, or not at all. */
  readonly send: (action: PhoneAction) => void;
}

/** The link to the laptop for the page's life, and the last of what the laptop said. */
export function useLink(): LinkView {
  const [state, setState] = useState<LinkState>("connecting");
  const [role, setRole] = useState<RemoteRole | null>(null);
  const [live, setLive] = useState<PhoneLive | null>(null);
  const [order, setOrder] = useState<readonly RemoteOrderEntry[]>([]);
  const [refused, setRefused] = useState(false);
  const linkRef = useRef<Link | null>(null);

  useEffect(() => {
    const opened = openLink(socketUrl(), setState, (message) => {
      if (message.type === "hello") setRole(message.role);
      else if (message.type === "refused") setRefused(true);
      else {
        setLive(message.live);
        setOrder(message.order);
      }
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
    send: (action) => {
      linkRef.current?.send(action);
    },
  };
}
