import { render } from "preact";
import { linkWebFonts } from "./fonts";
import "./styles.css";
import { Shell } from "./views/Shell";

render(<Shell />, document.getElementById("root")!);
requestAnimationFrame(() => linkWebFonts());
