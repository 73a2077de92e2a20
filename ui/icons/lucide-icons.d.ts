// One icon's module of the icon set, which vite.config.ts resolves to the package's own file (the
// package exports only its barrel of every icon). ui/icons draws the picture from its data.
declare module "lucide-preact/icons/*" {
  /** The picture: its name and its elements, each a tag and its attributes, on a 24-unit grid. */
  export const __iconData: IconData;
}

interface IconData {
  readonly name: string;
  readonly aliases?: readonly string[];
  readonly size: number;
  readonly node: readonly (readonly [string, Readonly<Record<string, string>>])[];
}
