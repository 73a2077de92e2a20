import { useEffect, useState } from "preact/hooks";
import { importState, watchImport, type ImportState } from "./importStore";

/** The Bibles' import as it stands, redrawn at each change. */
export function useImportState(): ImportState {
  const [state, setState] = useState(importState);
  useEffect(() => {
    setState(importState());
    return watchImport(() => setState(importState()));
  }, []);
  return state;
}
