import { render } from "preact";
import { hymns } from "./catalogue";
import { linkWebFonts } from "./fonts";
import { AudienceView } from "./projection/AudienceView";
import "./styles.css";
import { Shell } from "./views/Shell";

// The audience window loads this same document with `?view=audience`: the stage alone.
const audience = new URLSearchParams(location.search).get("view") === "audience";
if (audience) document.documentElement.classList.add("audience-document");
render(audience ? <AudienceView hymns={hymns} /> : <Shell />, document.getElementById("root")!);
requestAnimationFrame(() => linkWebFonts());
