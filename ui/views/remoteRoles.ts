import type { RemoteRole } from "../host/bridge";

/** Each kind of device as the Settings row names it. */
export const ROLE_LABEL: Readonly<Record<RemoteRole, string>> = {
  comando: "Comando",
  palco: "Palco",
  transmissao: "Transmissão",
};
