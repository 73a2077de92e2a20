// The generator's exports as the build's TypeScript (the Vite plugin) sees them.
export declare const TS_OUT_DIR: string;
export declare function writeIfChanged(path: string, text: string): boolean;
export declare function writeTypeScript(outDir?: string): string;
export declare function writeCpp(outDir: string): void;
