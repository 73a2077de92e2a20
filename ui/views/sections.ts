import type { FunctionComponent } from "preact";
import type { Section } from "../catalogue";
import { BookOpen, Books, Clock, Heart, NotebookPen, NumberedList } from "../icons";

/** One destination of the navigation sidebar's section list. */
export interface SectionEntry {
  readonly id: Exclude<Section, "settings">;
  readonly label: string;
  readonly icon: FunctionComponent;
}

/** The section buttons, in their order; settings has its own button at the sidebar's foot. */
export const SECTION_ENTRIES: readonly SectionEntry[] = [
  { id: "library", label: "Hinos", icon: Books },
  { id: "favorites", label: "Favoritos", icon: Heart },
  { id: "history", label: "Histórico", icon: Clock },
  { id: "service", label: "Culto", icon: NumberedList },
  { id: "mine", label: "Meus hinos", icon: NotebookPen },
  { id: "bible", label: "Bíblia", icon: BookOpen },
];
