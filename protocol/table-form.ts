/**
 * The form of the message table (messages.json beside this file), for the TypeScript that reads
 * it whole: the browser tests' fake host, which checks a page's message by its row, and the tests
 * of the table itself. The page never reads the table; it imports what the generator makes of it
 * (build/protocol/messages.ts).
 */

/** A bound: a number, or the name of one of the table's limits. */
export type Bound = number | string;

export interface FieldForm {
  readonly kind: string;
  readonly about?: string;
  readonly min?: Bound;
  readonly max?: Bound;
  readonly values?: readonly string[];
  readonly format?: "hex" | "digits" | "code" | "line" | "json-object" | "day" | "usage-key";
  /** For a list: its items' kind, a structure's name or a field. */
  readonly of?: string | FieldForm;
  readonly nullable?: boolean;
  readonly optional?: boolean;
  /** A structure whose members stand in this object, not under a key of their own. */
  readonly spread?: boolean;
  /** The C++ type the host keeps the value as. */
  readonly host?: string;
}

export type FieldsForm = Readonly<Record<string, FieldForm>>;

export interface MessageForm {
  readonly type: string;
  readonly from: string;
  readonly handler?: string;
  readonly about?: string;
  readonly fields?: FieldsForm;
  readonly reply?: string;
  readonly later?: boolean;
}

export interface ChannelForm {
  readonly about: string;
  readonly maxBytes: Bound;
  /** The limits the channel's server keeps beyond its messages' fields: rates, deadlines, rooms. */
  readonly bounds?: readonly string[];
  readonly pages: Readonly<Record<string, string>>;
  readonly handlers?: Readonly<Record<string, string>>;
  readonly messages: readonly MessageForm[];
  readonly replies?: Readonly<Record<string, { readonly text?: boolean; readonly about?: string; readonly fields?: FieldsForm }>>;
  readonly events: readonly { readonly type: string; readonly to?: string; readonly about?: string; readonly fields?: FieldsForm }[];
  readonly requests?: readonly { readonly name: string; readonly path: string; readonly about?: string; readonly fields?: FieldsForm }[];
}

export interface MessageTable {
  readonly about: string;
  readonly limits: Readonly<Record<string, { readonly value: number; readonly unit: string; readonly about: string }>>;
  readonly refusals: Readonly<Record<string, { readonly about: string; readonly text?: string }>>;
  readonly structures: Readonly<Record<string, { readonly about?: string; readonly host?: string; readonly fields: FieldsForm }>>;
  readonly channels: { readonly page: ChannelForm; readonly phone: ChannelForm };
}
