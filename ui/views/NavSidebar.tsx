import type { ComponentChildren } from "preact";
import logoUrl from "../assets/logo.png";
import type { Section } from "../catalogue";
import { Gear, PanelClose } from "../icons";
import { SECTION_ENTRIES } from "./sections";

export interface NavSidebarProps {
  section: Section;
  collapsed: boolean;
  /** How many entries the favourites list has, ids that name no hymn included. */
  favoriteCount: number;
  /** How many hymns the service order lists. */
  serviceCount: number;
  /** How many own hymns the host's folder holds. */
  ownCount: number;
  onSection: (section: Section) => void;
  onToggleCollapsed: () => void;
  /** Shown above the settings button while something runs beside the library (the projector). */
  status?: ComponentChildren;
}

/** The teal column on the left: brand, collapse toggle, section buttons and the settings button. */
export function NavSidebar(props: NavSidebarProps) {
  const { section, collapsed, favoriteCount, serviceCount, ownCount, onSection, onToggleCollapsed, status } = props;
  const counts: Partial<Record<Section, number>> = { favorites: favoriteCount, service: serviceCount, mine: ownCount };
  return (
    <aside class={collapsed ? "nav-sidebar collapsed" : "nav-sidebar"}>
      <div class="brand">
        <span class="brandmark">
          <img src={logoUrl} alt="" />
        </span>
        <div>
          <b>Orvanel</b>
        </div>
      </div>
      <div class="sidebar-toggle-row">
        <button
          type="button"
          class="sidebar-toggle"
          aria-label={collapsed ? "Expand navigation sidebar" : "Collapse navigation sidebar"}
          onClick={onToggleCollapsed}
        >
          <span>
            <PanelClose />
          </span>
        </button>
      </div>
      <nav>
        {SECTION_ENTRIES.map(({ id, label, icon: Icon }) => (
          <button type="button" key={id} class={section === id ? "active" : ""} onClick={() => onSection(id)}>
            <Icon />
            {label}
            {(counts[id] ?? 0) > 0 && <em>{counts[id]}</em>}
          </button>
        ))}
      </nav>
      <div class="aside-bottom">
        {status}
        <button type="button" class={section === "settings" ? "active" : ""} onClick={() => onSection("settings")}>
          <Gear />
          {" Settings"}
        </button>
      </div>
    </aside>
  );
}
