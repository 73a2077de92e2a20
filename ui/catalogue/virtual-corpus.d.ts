// Provided by the build (tools/vite/corpus.ts): the corpus file's JSON text, as one string.
declare module "virtual:corpus" {
  const corpusText: string;
  export default corpusText;
}
