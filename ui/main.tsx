import { render } from "preact";
import logoUrl from "./assets/logo.png";
import { hymns } from "./catalogue";
import "./styles.css";

/** Stands in for the library window until the real shell is mounted here. */
function Placeholder() {
  return (
    <main class="placeholder" data-hymns={hymns.length}>
      <img class="placeholder-logo" src={logoUrl} alt="" />
      <p class="placeholder-name">Orvanel</p>
    </main>
  );
}

render(<Placeholder />, document.getElementById("root")!);
