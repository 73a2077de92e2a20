import { render } from "preact";
import "./stream.css";
import { StreamPage } from "./StreamPage";

render(<StreamPage />, document.getElementById("root")!);
