// What a file says, made safe to print: a terminal acts on control characters (an escape
// sequence can move the cursor, retitle the window or hide what follows), and the bidirectional
// controls reorder what the reader sees. Each is written as its code instead, and a backslash
// before such a code is doubled so that "\u001b" in a file never reads as the escape itself.

// C0 controls but tab, DEL, the C1 controls, the bidirectional embeddings, overrides and
// isolates, and the line and paragraph separators.
// eslint-disable-next-line no-control-regex -- finding control characters is the point
const UNPRINTABLE = /[\u0000-\u0008\u000a-\u001f\u007f-\u009f\u2028\u2029\u202a-\u202e\u2066-\u2069]|\\(?=u[0-9a-f]{4})/giu;

/** `text` with every unprintable character written as its code ("\u001b"). */
export function printable(text: string): string {
  return text.replace(UNPRINTABLE, (found) =>
    found === "\\" ? "\\\\" : `\\u${found.charCodeAt(0).toString(16).padStart(4, "0")}`,
  );
}
