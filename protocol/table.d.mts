// The table's reader as the tests' TypeScript sees it; the table's form is MessageTable.
import type { MessageTable } from "./table-form";

export declare const TABLE_PATH: URL;
export declare function loadTable(path?: URL | string): MessageTable;
export declare function tableProblems(table: unknown): string[];
export declare function boundValue(table: MessageTable, bound: number | string): number;
export declare function refusalText(table: MessageTable, code: string): string | undefined;
export declare function snake(name: string): string;
export declare function pascal(name: string): string;
export declare function wrapWords(text: string, width: number): string[];
