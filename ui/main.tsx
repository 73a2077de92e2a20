import { render } from "preact";
import { hymns } from "./catalogue";
import "./styles.css";
import { Shell } from "./views/Shell";

render(<Shell hymns={hymns} />, document.getElementById("root")!);
