import { render } from "preact";
import "./remote.css";
import { RemotePage } from "./RemotePage";

render(<RemotePage />, document.getElementById("root")!);
