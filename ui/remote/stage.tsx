import { render } from "preact";
import "./remote.css";
import { StagePage } from "./StagePage";

render(<StagePage />, document.getElementById("root")!);
