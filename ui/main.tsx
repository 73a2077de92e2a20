// The faces' module comes first: its loads are under way before the collection is parsed.
import { libraryFacesLoaded } from "./faces-start";
import { render } from "preact";
import { hymns } from "./catalogue";
import { followOwnHymns } from "./host/bridge";
import { prepareParts, presentPart } from "./parts";
import "./styles.css";
import { Shell } from "./views/Shell";

/**
 * How long the library's first render waits for the host's numbers of the own hymns. The host
 * reads its folder while the window opens, so its answer normally comes before the faces; a host
 * that takes longer (a slow disk, a folder of thousands) shows the window this much later at most,
 * and the list follows as news.
 */
const OWN_HYMNS_WAIT_MS = 500;

// The audience window loads this same document with `?view=audience`: the stage alone.
const audience = new URLSearchParams(location.search).get("view") === "audience";
if (audience) document.documentElement.classList.add("audience-document");
const root = document.getElementById("root")!;
if (audience) {
  // The stage is the presenting part's: asked for at once, beside the faces.
  void Promise.all([libraryFacesLoaded, presentPart.load()]).then(([, views]) => render(<views.AudienceView hymns={hymns} />, root));
} else {
  // Asked for while the faces load, so that the first frame already counts them and holds their rows' place.
  const ownHymnFeed = followOwnHymns(OWN_HYMNS_WAIT_MS);
  void Promise.all([libraryFacesLoaded, ownHymnFeed.first]).then(([, initialIds]) => {
    render(<Shell ownHymnFeed={ownHymnFeed} initialIds={initialIds} />, root);
    prepareParts();
  });
}
