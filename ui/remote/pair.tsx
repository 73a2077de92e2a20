import { render } from "preact";
import "./remote.css";
import { PairPage } from "./PairPage";

render(<PairPage />, document.getElementById("root")!);
