// The faces' module comes first: its loads are under way before the collection is parsed.
import { libraryFacesLoaded } from "./faces-start";
import { render } from "preact";
import "./styles.css";
import { Shell } from "./views/Shell";

void libraryFacesLoaded.then(() => render(<Shell />, document.getElementById("root")!));
